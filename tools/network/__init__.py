"""A small internet for the virtual board that never leaves this machine. local_internet.py puts it together."""
