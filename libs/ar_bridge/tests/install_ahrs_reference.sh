#!/bin/sh
# Installs the npm package `ahrs` (the reference the filter comparison runs against) into $1.
# Never fails: without node, npm or the registry the comparison tests skip and say why.
dir="$1"
if [ -f "$dir/node_modules/ahrs/package.json" ]; then
  exit 0
fi
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node or npm missing: the filter comparison against the npm package ahrs will skip"
  exit 0
fi
mkdir -p "$dir"
if ! npm install --prefix "$dir" --no-audit --no-fund --fetch-retries=1 --fetch-timeout=30000 \
    ahrs@1.3.3; then
  echo "npm could not install ahrs (registry unreachable?): the filter comparison will skip"
fi
exit 0
