#!/usr/bin/env bash
# The installed programs hold no test hook: none of the names the test build
# (tests/testbed/) reads from the environment is in them.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"
hooks=(GLYPHSTER_FAIL_ALLOC GLYPHSTER_CHANGE_ON_OPEN GLYPHSTER_CHANGE_TO GLYPHSTER_EXIT_REPORT
       GLYPHSTER_EXIT_AFTER_FIRST_FRAME GLYPHSTER_TEST "exit report:")
found=0
for program in "$scratch"/prefix/bin/*; do
  text=$(strings -a "$program")
  for name in "${hooks[@]}"; do
    if grep -qF -- "$name" <<< "$text"; then
      echo "$(basename "$program") holds $name"
      found=1
    fi
  done
done
# The check itself sees the hooks where they are.
grep -qF GLYPHSTER_FAIL_ALLOC <(strings -a "$build/glyphster-testbed") || { echo "the test build lost its hooks"; exit 1; }
[ "$found" = 0 ] && echo "no test hook in the installed programs"
exit "$found"
