"""Parses one received message with Python's email package and prints what the
tests check, as JSON: the MIME tree, the headers, the decoded texts and the inline
part's details. The inline part's bytes are written to the file given second."""
import json
import sys
from email import policy
from email.parser import BytesParser


def tree(part):
    if part.is_multipart():
        return part.get_content_type() + "(" + ",".join(tree(p) for p in part.iter_parts()) + ")"
    return part.get_content_type()


def main():
    with open(sys.argv[1], "rb") as f:
        message = BytesParser(policy=policy.default).parse(f)
    plain, related = message.get_payload()
    html, picture = related.get_payload()
    with open(sys.argv[2], "wb") as f:
        f.write(picture.get_payload(decode=True))
    print(json.dumps({
        "tree": tree(message),
        "headers": {name: str(message[name]) for name in (
            "From", "To", "Subject", "Priority", "X-Priority", "Importance", "Organization",
            "X-Mailer", "Reply-To", "Cc", "Bcc", "Date", "MIME-Version")},
        "plain": plain.get_content().strip(),
        "relatedType": related.get_param("type"),
        "html": html.get_content(),
        "htmlCharset": html.get_content_charset(),
        "pictureId": picture["Content-ID"],
        "pictureDisposition": picture.get_content_disposition(),
        "pictureFileName": picture.get_filename(),
        "pictureEncoding": picture["Content-Transfer-Encoding"],
    }))


if __name__ == "__main__":
    main()
