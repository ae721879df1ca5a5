#!/usr/bin/env bash
# One closing line for all test runs of make test: "N passed, N failed".
# Reads the ctest output logs named on the command line.
set -euo pipefail
passed=0 failed=0 skipped=0
for log in "$@"; do
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<< "$line")
  skip=$(grep -c '\*\*\*Skipped' "$log" || true)
  passed=$((passed + total - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
done
echo "tests: $passed passed, $failed failed, $skipped skipped"
