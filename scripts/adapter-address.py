#!/usr/bin/python3
"""Prints this computer's adapter address as the program reads it: the first
interface by index that is up, not loopback, has an IP address and a hardware
address; 12 upper-case hex digits. Prints nothing when there is none."""
import json
import subprocess

for link in sorted(json.loads(subprocess.check_output(["ip", "-j", "addr"])), key=lambda l: l["ifindex"]):
    flags = link.get("flags", [])
    if "UP" not in flags or "LOOPBACK" in flags or not link.get("addr_info"):
        continue
    address = link.get("address", "").replace(":", "").replace("-", "").upper()
    if address and set(address) != {"0"}:
        print(address)
        break
