#!/usr/bin/env python3
"""The reference for the mail checker's benchmark: one pass over the mailboxes with
imaplib, one connection per mailbox, the same commands as the checker (STARTTLS when
offered, LOGIN, EXAMINE INBOX, SEARCH UNSEEN, LOGOUT).
Usage: imapbench.py PORT CA_FILE PASSWORD LOGIN...  Prints "<seconds> <total unread>"."""
import imaplib
import ssl
import sys
import time


def main():
    port, cafile, password, logins = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    context = ssl.create_default_context(cafile=cafile)
    total = 0
    start = time.perf_counter()
    for login in logins:
        imap = imaplib.IMAP4("localhost", port)
        if "STARTTLS" in imap.capabilities:
            imap.starttls(context)
        imap.login(login, password)
        imap.select("INBOX", readonly=True)
        _, data = imap.search(None, "UNSEEN")
        total += len(data[0].split())
        imap.logout()
    print(f"{time.perf_counter() - start:.4f} {total}")


if __name__ == "__main__":
    main()
