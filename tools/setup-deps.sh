#!/usr/bin/env bash
# Installs the Debian packages this project needs that are missing, then checks that all are there.
# Usage: tools/setup-deps.sh build|test   (test = build packages plus the test packages)
set -euo pipefail
need=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)

wanted=()
while read -r pkg kind; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if [[ "$kind" == build || "$need" == test ]]; then wanted+=("$pkg"); fi
done < "$here/packages.txt"

missing() {
  local pkg
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null | grep -qx installed || echo "$pkg"
  done
}

mapfile -t todo < <(missing)
[[ ${#todo[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages: ${todo[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${todo[*]}" >&2
  exit 1
fi

echo "Installing: ${todo[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${todo[@]}"

mapfile -t still < <(missing)
if [[ ${#still[@]} -ne 0 ]]; then
  echo "These packages did not install: ${still[*]}" >&2
  exit 1
fi
