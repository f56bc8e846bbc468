#!/usr/bin/env bash
# run.sh on a machine without the test packages asks apt for the build set alone, and the simulated
# install (apt-get -s against an empty dpkg database) brings in none of the test set.
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/admin" && : >"$work/admin/status"
if ! apt-get -s -o "Dir::State::status=$work/admin/status" install --no-install-recommends make >/dev/null 2>&1; then
  skip "apt-get cannot simulate here (no package lists)"
fi

MOLTIVAN_DEPS_SIMULATE=$work/admin MOLTIVAN_DEPS_LOG=$work/log "$source_dir/scripts/run.sh" \
  >"$work/apt" 2>"$work/err" || fail "run.sh under simulation: $(cat "$work/err")"
sed -n 's/^simulating the install of [0-9]* packages: //p' "$work/err" | tr ' ' '\n' | sort >"$work/asked"
"$source_dir/scripts/install-deps.sh" list-build | sort >"$work/build"
diff "$work/build" "$work/asked" || fail "run.sh asks for other packages than the build set"

awk '$1 == "Inst" {print $2}' "$work/apt" | sort -u >"$work/installed"
[ -s "$work/installed" ] || fail "the simulation installs nothing"
# The build set's own dependencies bring python3.
"$source_dir/scripts/install-deps.sh" list-test | grep -vx python3 | sort >"$work/test"
pulled=$(comm -12 "$work/test" "$work/installed")
[ -z "$pulled" ] || fail "run.sh would install test packages: $pulled"

MOLTIVAN_DEPS_SIMULATE=$work/admin MOLTIVAN_DEPS_LOG=$work/log "$source_dir/scripts/install-deps.sh" test \
  >"$work/apt-test" 2>/dev/null || fail "install-deps.sh test under simulation"
awk '$1 == "Inst" {print $2}' "$work/apt-test" | sort -u >"$work/installed-test"
missing=$(comm -23 "$work/test" "$work/installed-test")
[ -z "$missing" ] || fail "the test set does not install: $missing"
echo "ok: run.sh installs $(wc -l <"$work/installed") packages, the test set $(wc -l <"$work/installed-test")"
