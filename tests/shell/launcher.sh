# The moltivan-demo launcher, installed into a scratch prefix beside the real archive tool and a
# stand-in for the program: where it puts the archive, what it does without a home folder, with an
# archive of one's own, a damaged one, a link, and a disk that fills up during the copy. Each case
# checks the status, the one line on standard error (or none), the data folder afterwards and the
# checksums of a folder outside.
set -u
build=$1
work=$(mktemp -d)
err=$(mktemp)
trap 'rm -rf "$work" "$err"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export root=$work/root archive=$work/root/share/moltivan/MOLTIVAN.DAT ran=$work/ran
mkdir -p root/bin root/share/moltivan outside
cp "$build/packaging/moltivan-demo" root/bin/
ln -s "$build/moltivan-dat" root/bin/moltivan-dat
cp "$build/demo/MOLTIVAN.DAT" "$archive"
printf '#!/bin/sh\npwd > "$ran"\n' > root/bin/moltivan
chmod +x root/bin/moltivan root/bin/moltivan-demo
"$build/moltivan-dat" new own > /dev/null && "$build/moltivan-dat" build own/manifest.json -o own.dat ||
    { echo "FAIL: an archive of one's own"; exit 1; }
head -c 5000 "$archive" > cut.dat
echo mine > outside/file
outside() { (cd outside && find . -printf '%p %y %s\n' | sort && find . -type f -exec md5sum {} + | sort); }
before=$(outside)

# name | setup | status | pattern of the one line on standard error, or - for none | command |
# what must hold afterwards (d is the data folder the case expects)
while IFS='|' read -r name setup status pattern command after; do
    [ -z "$name" ] && continue
    rm -rf h "$ran"
    mkdir h
    bash -c "$setup" || { fail "$name: setup"; continue; }
    timeout 20 bash -c "$command" > /dev/null 2> "$err"
    rc=$?
    [ "$rc" -eq "$status" ] || fail "$name: status $rc, expected $status ($(cat "$err"))"
    if [ "$pattern" = - ]; then
        [ -s "$err" ] && fail "$name: says $(cat "$err")"
    else
        [ "$(wc -l < "$err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$err")"
        grep -q -- "$pattern" "$err" || fail "$name: '$(cat "$err")' lacks '$pattern'"
    fi
    d=$work/h/moltivan bash -c "$after" || fail "$name: afterwards, not: $after"
    find h -name '.MOLTIVAN.DAT.*' | grep -q . && fail "$name: a temporary file is left: $(find h -name '.MOLTIVAN.DAT.*')"
    [ "$(outside)" = "$before" ] || fail "$name: the folder outside changed"
done <<'CASES'
first start copies the archive|:|0|-|XDG_DATA_HOME=$PWD/h "$root/bin/moltivan-demo" q|cmp -s "$archive" "$d/MOLTIVAN.DAT" && [ "$(cat "$ran")" = "$d" ]
HOME without XDG_DATA_HOME|:|0|-|env -u XDG_DATA_HOME HOME="$PWD/h" "$root/bin/moltivan-demo" q|cmp -s "$archive" h/.local/share/moltivan/MOLTIVAN.DAT
neither HOME nor XDG_DATA_HOME|:|1|^moltivan-demo: no home folder to keep the archive in: set HOME (or XDG_DATA_HOME) to an absolute path$|env -u HOME -u XDG_DATA_HOME "$root/bin/moltivan-demo" q|[ ! -e "$ran" ]
HOME empty|:|1|^moltivan-demo: no home folder to keep the archive in|env -u XDG_DATA_HOME HOME= "$root/bin/moltivan-demo" q|[ ! -e "$ran" ]
both relative|:|1|^moltivan-demo: no home folder to keep the archive in|cd h && XDG_DATA_HOME=data HOME=home "$root/bin/moltivan-demo" q|[ ! -e "$ran" ] && [ -z "$(ls -A h)" ]
an archive of one's own stays|mkdir -p h/moltivan && cp own.dat h/moltivan/MOLTIVAN.DAT|0|-|XDG_DATA_HOME=$PWD/h "$root/bin/moltivan-demo" q|cmp -s own.dat "$d/MOLTIVAN.DAT" && [ "$(ls -A "$d")" = MOLTIVAN.DAT ] && [ -e "$ran" ]
a damaged archive is kept and replaced|mkdir -p h/moltivan && cp cut.dat h/moltivan/MOLTIVAN.DAT|0|^moltivan-demo: .*/h/moltivan/MOLTIVAN.DAT was damaged (moltivan-dat check names the problems); it is kept as .*/h/moltivan/MOLTIVAN.DAT.damaged and the demo archive is in its place$|XDG_DATA_HOME=$PWD/h "$root/bin/moltivan-demo" q|cmp -s "$archive" "$d/MOLTIVAN.DAT" && cmp -s cut.dat "$d/MOLTIVAN.DAT.damaged" && [ -e "$ran" ]
an earlier damaged copy is kept too|mkdir -p h/moltivan && cp cut.dat h/moltivan/MOLTIVAN.DAT && echo older > h/moltivan/MOLTIVAN.DAT.damaged|0|kept as .*/MOLTIVAN.DAT.damaged.2 and|XDG_DATA_HOME=$PWD/h "$root/bin/moltivan-demo" q|[ "$(cat "$d/MOLTIVAN.DAT.damaged")" = older ] && cmp -s cut.dat "$d/MOLTIVAN.DAT.damaged.2" && cmp -s "$archive" "$d/MOLTIVAN.DAT"
a link that leads outside is replaced|mkdir -p h/moltivan && ln -s ../../outside/new.dat h/moltivan/MOLTIVAN.DAT|0|-|XDG_DATA_HOME=$PWD/h "$root/bin/moltivan-demo" q|[ ! -L "$d/MOLTIVAN.DAT" ] && cmp -s "$archive" "$d/MOLTIVAN.DAT"
the disk fills up during the copy|:|153|-|ulimit -f 64 && XDG_DATA_HOME=$PWD/h "$root/bin/moltivan-demo" q 2> /dev/null|[ -z "$(ls -A "$d")" ] && [ ! -e "$ran" ]
the disk fills up replacing a damaged archive|mkdir -p h/moltivan && cp cut.dat h/moltivan/MOLTIVAN.DAT|153|-|ulimit -f 64 && XDG_DATA_HOME=$PWD/h "$root/bin/moltivan-demo" q 2> /dev/null|cmp -s cut.dat "$d/MOLTIVAN.DAT" && [ "$(ls -A "$d")" = MOLTIVAN.DAT ] && [ ! -e "$ran" ]
CASES

[ $failures -eq 0 ] && echo "all passed"
exit $failures
