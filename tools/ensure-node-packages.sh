#!/usr/bin/env bash
# Makes sure the npm packages the browser tests use are installed in
# tests/e2e/browser/node_modules, at the versions its package-lock.json pins
# (axe-core, which checks the pages' accessibility). npm comes with nodejs.
set -euo pipefail
cd "$(dirname "$0")/../tests/e2e/browser"

pinned=$(node -p "require('./package-lock.json').packages['node_modules/axe-core'].version")
installed=$(node -p "require('./node_modules/axe-core/package.json').version" 2>/dev/null || true)
[ "$installed" = "$pinned" ] && exit 0

echo "Installing the browser tests' npm packages (axe-core $pinned)" >&2
npm ci --no-audit --no-fund --ignore-scripts
