#!/usr/bin/env python3
"""Every link of the README, the compositors' guide and the reference pages reaches something: a
file of the repository, and where the link names a heading (#anchor), a heading of that page as
the repository's web view names it. The guide's pictures are the demo's to render (their own test
holds them), so guide/*.png is left to it.

    links_resolve.py SOURCE_DIR
"""
import glob
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def pages(root):
    return [os.path.join(root, "README.md"), os.path.join(root, "docs/guide.md")] + sorted(
        glob.glob(os.path.join(root, "docs/reference/*.md")))


def prose_lines(text):
    """The lines outside fenced and indented code blocks, where a link is a link."""
    fenced = False
    for line in text.split("\n"):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced and not line.startswith("    "):
            yield line


def anchor_of(heading):
    """A heading's anchor as the web view makes it: lower case, code marks and punctuation dropped,
    blanks made hyphens."""
    text = re.sub(r"[^\w\- ]", "", heading.replace("`", "").lower())
    return text.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as file:
        return {anchor_of(match.group(1))
                for line in prose_lines(file.read()) for match in [HEADING.match(line)] if match}


def broken_links(root):
    broken = []
    for page in pages(root):
        with open(page, encoding="utf-8") as file:
            text = file.read()
        for line in prose_lines(text):
            for target in LINK.findall(line):
                if "://" in target or target.startswith("mailto:"):
                    continue
                path, _, anchor = target.partition("#")
                if page.endswith("guide.md") and path.startswith("guide/"):
                    continue
                linked = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path \
                    else page
                where = os.path.relpath(page, root)
                if not os.path.exists(linked):
                    broken.append("%s links %s: no such file" % (where, target))
                elif anchor and (not linked.endswith(".md") or anchor not in anchors(linked)):
                    broken.append("%s links %s: no such heading" % (where, target))
    return broken


def main():
    broken = broken_links(sys.argv[1])
    for line in broken:
        print(line, file=sys.stderr)
    if broken:
        return 1
    print("every link resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
