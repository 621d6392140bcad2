#!/usr/bin/env bash
# Runs the store's fault rounds and writes their table: case | rounds | values lost.
# usage: tests/store-faults.sh PATH/TO/pt_store_faults [TABLE_FILE]
set -euo pipefail
binary="$1"
table="${2:-store-faults.txt}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
"$binary" > "$log" 2>&1 || status=$?
{
  echo "case | rounds | values lost"
  sed -n 's/^fault-table: //p' "$log"
} > "$table"
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "store fault rounds failed (exit $status)"
  exit "$status"
fi
cat "$table"
