#!/usr/bin/env bash
# Builds the page (scripts/web.sh) and the native dovrel-cli (scripts/build.sh), then
# runs the page tests in Debian's chromium against the native build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/web.sh"
"$root/scripts/build.sh"
"$root/scripts/install-browser-deps.sh"
cd "$root/tests/browser"
node --test --test-concurrency=1 web-page.test.mjs
