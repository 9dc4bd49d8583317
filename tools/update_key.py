"""The RSA key that signs firmware updates. The firmware holds its modulus and takes the exponent to be 65537."""

import argparse
import subprocess
from pathlib import Path

DEVELOPMENT_KEY_BITS = 2048
KEY_SIZES = range(2048 // 8, 4096 // 8 + 1)


def _openssl(*arguments, data=b""):
    return subprocess.run(["openssl", *map(str, arguments)], input=data, stdout=subprocess.PIPE, check=True).stdout


def create(key):
    _openssl("genpkey", "-quiet", "-algorithm", "RSA", "-pkeyopt", f"rsa_keygen_bits:{DEVELOPMENT_KEY_BITS}",
             "-out", key)


def modulus(key):
    description = _openssl("rsa", "-in", key, "-noout", "-text", "-modulus").decode()
    value = bytes.fromhex(description.rpartition("Modulus=")[2])
    if "publicExponent: 65537 " not in description or len(value) not in KEY_SIZES:
        raise ValueError(f"{key} must have 2048 to 4096 bits and the exponent 65537")
    return value


def sign(key, data):
    return _openssl("dgst", "-sha256", "-sign", key, data=data)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("action", choices=["create", "modulus"])
    parser.add_argument("key", type=Path)
    parser.add_argument("output", type=Path, nargs="?", help="for the modulus")
    arguments = parser.parse_args()
    if arguments.action == "create":
        create(arguments.key)
    else:
        arguments.output.write_bytes(modulus(arguments.key))


if __name__ == "__main__":
    main()
