#!/usr/bin/env bash
# cmake --install puts pelliwog, the module it loads and its manual page where they work: the
# installed tool runs the installed module, and man finds the page under the prefix's share/man
# and renders it without a warning, with the usage of every command the tool lists.
# Usage: manual_page_installed.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d "${TEST_TMPDIR:-${TMPDIR:-/tmp}}/pelliwog-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "manual_page_installed: $*" >&2
  exit 1
}

"$prefix/bin/pelliwog" about >/dev/null || fail "the installed pelliwog does not run its module"

export MANPATH=$prefix/share/man MANWIDTH=100
found=$(man -w pelliwog) || fail "man finds no page for pelliwog in $MANPATH"
[ "$found" = "$prefix/share/man/man1/pelliwog.1" ] || fail "man finds $found, not the installed page"
page=$(man --warnings -P cat pelliwog 2>"$prefix/warnings") || fail "man cannot render the page"
[ ! -s "$prefix/warnings" ] || fail "rendering the page warns: $(cat "$prefix/warnings")"

commands=$("$prefix/bin/pelliwog" --help | sed -n '/^Commands:/,/^$/s/^  \([^ ]*\) .*/\1/p')
[ -n "$commands" ] || fail "pelliwog --help lists no commands"
for command in $commands; do
  grep -q "usage: pelliwog $command " <<<"$page" || fail "the page has no usage of $command"
done
echo "man pelliwog: $found, with $(wc -w <<<"$commands") commands"
