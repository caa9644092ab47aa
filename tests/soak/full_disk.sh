#!/usr/bin/env bash
# A save onto a full disk: on a tiny tmpfs (needs root and mount), two good saves, then the disk is
# filled and a third save must fail, say so, and leave the store and its previous copy as they were;
# once there is room again, saving works. Exits 77 (skipped) where no tmpfs can be mounted.
#   full_disk.sh WRITER
set -uo pipefail
writer=$1
dir=$(mktemp -d)
cleanup() {
    umount "$dir/disk" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/disk"
if ! mount -t tmpfs -o size=256k tmpfs "$dir/disk" 2>/dev/null; then
    echo "full_disk.sh: cannot mount a tmpfs here (needs root); skipped"
    exit 77
fi
data=$dir/disk/data
mkdir -p "$data"
fail() {
    echo "full_disk.sh: $*" >&2
    exit 1
}

"$writer" "$data" save 1 20000 >/dev/null || fail "first save failed"
"$writer" "$data" save 2 20000 >/dev/null || fail "second save failed"
before=$(sha256sum "$data/prefs.json" "$data/prefs.json.previous")
# Fill what is left, leaving less than one store file of room.
dd if=/dev/zero of="$dir/disk/filler" bs=4k 2>/dev/null
rm -f "$dir/disk/filler"
dd if=/dev/zero of="$dir/disk/filler" bs=1k count=$(($(df -k --output=avail "$dir/disk" | tail -n 1) - 8)) 2>/dev/null
free=$(df -B1 --output=avail "$dir/disk" | tail -n 1)

if "$writer" "$data" save 3 20000 >"$dir/out" 2>"$dir/err"; then
    fail "a save onto the full disk reported success"
fi
grep -q "cannot save" "$dir/err" || fail "the failed save was not reported: $(cat "$dir/err")"
after=$(sha256sum "$data/prefs.json" "$data/prefs.json.previous")
[[ "$before" == "$after" ]] || fail "the failed save changed the store"
level=$("$writer" "$data" check | cut -d' ' -f2)
[[ "$level" == 2 ]] || fail "level $level after the failed save, not 2"
shopt -s nullglob dotglob
temps=("$data"/.*.tmp-*)
((${#temps[@]} == 0)) || fail "temporary files left: ${temps[*]}"

rm -f "$dir/disk/filler"
"$writer" "$data" save 4 20000 >/dev/null || fail "saving with room again failed"
level=$("$writer" "$data" check | cut -d' ' -f2)
[[ "$level" == 4 ]] || fail "level $level after saving again, not 4"
echo "full disk ($free bytes free): save failed and said \"$(head -n 1 "$dir/err")\";" \
    "store and previous copy unchanged, level 2 kept; after freeing room level 4 saved"
