#!/usr/bin/env bash
# The compositors' guide shows what scripts/guide_pictures.sh makes: every picture docs/guide.md
# links is one the script writes, and every picture the script writes is linked.
# Usage: guide_pictures_linked.sh SOURCE_DIR
set -euo pipefail
root=$1
linked=$(grep -oE '\]\(guide/[A-Za-z0-9_-]+\.png\)' "$root/docs/guide.md" |
         sed -E 's|^\]\(guide/(.*)\.png\)$|\1|' | sort -u | paste -sd ' ')
written=$(grep -oE '^write_picture [A-Za-z0-9_-]+' "$root/scripts/guide_pictures.sh" |
          cut -d' ' -f2 | sort -u | paste -sd ' ')
if [ "$linked" != "$written" ]; then
  echo "docs/guide.md links: $linked" >&2
  echo "scripts/guide_pictures.sh writes: $written" >&2
  exit 1
fi
echo "guide pictures: $linked"
