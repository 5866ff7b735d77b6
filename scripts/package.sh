#!/usr/bin/env bash
# Builds the Debian packages from the tree into out/ and checks them with lintian:
#   out/r20-rastreabilidade_<version>_<arch>.deb       plug-in, tools, manual pages
#   out/r20-rastreabilidade-dev_<version>_<arch>.deb   the exports' C header
# Install with: apt install ./out/r20-rastreabilidade_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# The package's version is the project's: one number, said in CMakeLists.txt.
project=$(sed -n 's/^project(.* VERSION \([0-9.]*\)).*/\1/p' CMakeLists.txt)
package=$(dpkg-parsechangelog -S Version)
if [ "$project" != "$package" ]; then
  echo "package.sh: debian/changelog is at $package, the project at $project: add a changelog entry" >&2
  exit 1
fi
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
dpkg-buildpackage -b -us -uc -j"$(nproc)" >/tmp/r20-package.log 2>&1 || {
  tail -n 40 /tmp/r20-package.log >&2
  exit 1
}
mkdir -p out
for f in r20-rastreabilidade_"${package}"_"$arch".deb r20-rastreabilidade-dev_"${package}"_"$arch".deb \
  r20-rastreabilidade-dbgsym_"${package}"_"$arch".deb r20-rastreabilidade-dev-dbgsym_"${package}"_"$arch".deb \
  r20-rastreabilidade_"${package}"_"$arch".buildinfo r20-rastreabilidade_"${package}"_"$arch".changes; do
  [ -e "../$f" ] && mv -f "../$f" out/
done
# Errors fail the build; warnings are listed (each one kept is explained in the README).
lintian --fail-on error --tag-display-limit 0 out/r20-rastreabilidade_"${package}"_"$arch".changes
ls out/*.deb
