#!/usr/bin/python3
"""Reads one received message (.eml) with Python's own mail parser and prints
what a mail reader would show, as JSON: decoded headers, addresses, and every
part with its type, character set, file name, decoded text and bytes (hex).
The tests compare this with what they sent."""
import email
import email.header
import email.policy
import json
import sys


def people(header):
    if header is None:
        return []
    return [[a.display_name, a.addr_spec] for a in header.addresses]


def main():
    with open(sys.argv[1], "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    with open(sys.argv[1], "rb") as f:
        raw = email.message_from_binary_file(f)
    # The headers exactly as encoded, without the address parser's clean-up
    # of blanks.
    exact = {}
    for name in ("From", "To", "Cc", "Subject"):
        if raw[name] is not None:
            exact[name] = "".join(
                b.decode(cs or "ascii") if isinstance(b, bytes) else b
                for b, cs in email.header.decode_header(raw[name]))
    out = {
        "exact": exact,
        "subject": str(msg["Subject"]),
        "from": people(msg["From"]),
        "to": people(msg["To"]),
        "cc": people(msg["Cc"]),
        "date": str(msg["Date"]),
        "message_id": str(msg["Message-ID"]),
        "mime_version": str(msg["MIME-Version"]),
        "defects": [type(d).__name__ for d in msg.defects],
        "parts": [],
    }
    for part in msg.walk():
        if part.is_multipart():
            continue
        entry = {
            "type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "filename": part.get_filename(),
            "disposition": part.get_content_disposition(),
            "bytes": part.get_payload(decode=True).hex(),
            "defects": [type(d).__name__ for d in part.defects],
        }
        if part.get_content_maintype() == "text":
            entry["text"] = part.get_content()
        out["parts"].append(entry)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
