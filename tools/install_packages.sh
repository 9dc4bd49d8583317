#!/bin/sh
# Installs those of the Debian packages listed in a file that are missing.
set -eu

if ! command -v dpkg-query >/dev/null; then
  echo "This build needs Debian 12; the packages it uses are listed in $1." >&2
  exit 1
fi

installed=$(dpkg-query --show --showformat='${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p')
missing=$(grep -v '^#' "$1" | grep -vxF "$installed" | xargs)
[ -n "$missing" ] || exit 0

echo "-- Installing $missing"
[ "$(id -u)" = 0 ] && as_root=env || as_root=sudo
$as_root apt-get -qq update || true # The lists at hand may do.
if ! $as_root DEBIAN_FRONTEND=noninteractive apt-get -q install -y --no-install-recommends $missing; then
  echo "Cannot install the packages. As root, run: apt-get install $missing" >&2
  exit 1
fi
