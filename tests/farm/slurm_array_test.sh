#!/usr/bin/env bash
# A sequence rendered as a Slurm job array on a one-node cluster this test starts and stops
# itself: one task is cancelled while it renders, the array is submitted again, and the outputs
# must then match one local run of the same sequence pixel for pixel, with no partial file at any
# point and reports that add up. Then one task is submitted again alone (as `sbatch --array=2`
# does) and must render its own share's missing frames, not the whole sequence. Exit 77 (a skip)
# where Slurm cannot run: not root, Slurm or munge not installed, or a cluster that does not
# come up.
#
#   tests/farm/slurm_array_test.sh BIN_DIR     (BIN_DIR holds pelliwog and Pelliwog.so)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../..")
bin=$(realpath "${1:?usage: slurm_array_test.sh BIN_DIR}")
tool=$bin/pelliwog
started=$SECONDS

skip() {
  echo "slurm array test skipped: $*"
  exit 77
}
fail() {
  echo "slurm array test failed: $*" >&2
  exit 1
}

# Run inside network and process namespaces of its own where the system allows them: the daemons'
# ports are then reachable from this test only, and the kernel ends every process left in the
# namespace when the test ends, even when it is killed. Slurm needs an IPv4 address besides
# 127.0.0.1 to listen, so a private one is put on the namespace's loopback device.
if [[ ${PELLIWOG_SLURM_NAMESPACE:-} != 1 ]]; then
  [[ $(id -u) -eq 0 ]] || skip "it starts munged and slurmd, which run as root"
  for command in munged mungekey slurmctld slurmd sbatch squeue scancel sinfo scontrol idiff; do
    command -v "$command" >/dev/null ||
      skip "$command is not installed (scripts/setup.sh installs slurm-wlm, munge and openimageio-tools)"
  done
  [[ -x $tool ]] || fail "$tool is not built"
  namespaces=(unshare --net --pid --mount-proc --fork)
  if command -v ip >/dev/null && "${namespaces[@]}" true 2>/dev/null; then
    exec "${namespaces[@]}" env PELLIWOG_SLURM_NAMESPACE=1 bash "$0" "$@"
  fi
  echo "note: no network namespace here: the daemons listen on this machine's addresses"
else
  ip link set lo up
  ip addr add 10.254.254.1/32 dev lo
fi

source "$here/slurm_cluster.sh"
work=$(mktemp -d /tmp/pelliwog-slurm-test.XXXXXX)
chmod 755 "$work"  # munged wants the way to its socket open to all
cleanup() {
  stop_cluster
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
start_cluster "$work/cluster" || skip "Slurm could not start here (see the logs above)"
echo "one-node cluster up after $((SECONDS - started)) s"

# --- The sequence: 24 frames, four different plates in turn, through a lens map -------------------
first=1001
last=1024
mkdir -p "$work/plates" "$work/local" "$work/farm"
"$tool" lensmap --size 480x270 --k1 0.12 --k2 0.03 -o "$work/lens.exr" >/dev/null
for i in 0 1 2 3; do
  "$tool" pattern --size "$((480 + 8 * i))x270" -o "$work/plates/pattern.$i.exr" >/dev/null
done
for ((frame = first; frame <= last; frame++)); do
  cp "$work/plates/pattern.$((frame % 4)).exr" "$work/plates/plate.$frame.exr"
done
options=(--map "$work/lens.exr" --input "$work/plates/plate.####.exr" --frames "$first-$last"
         --filter lanczos6 --threads 1)
"$tool" distort "${options[@]}" -o "$work/local/out.####.exr" >/dev/null 2>&1 ||
  fail "the local run of the sequence failed"
echo "local run done after $((SECONDS - started)) s"

submit() {  # extra options of submit_slurm.sh
  PELLIWOG=$tool bash "$repo/scripts/farm/submit_slurm.sh" --chunk 6 --logs "$work/logs" \
    --reports "$work/reports" "$@" -- "${options[@]}" -o "$work/farm/out.####.exr"
}
running() {  # true while any task of job array $1 is pending or running
  [[ -n $(squeue --noheader --jobs "$1" --format=%i 2>/dev/null) ]]
}
wait_for() {  # job array, seconds allowed
  local deadline=$((SECONDS + $2))
  while running "$1"; do
    ((SECONDS < deadline)) || fail "job array $1 still runs after $2 s"
    sleep 0.2
  done
}
temp_files() {  # of the frames that match $1, all frames by default
  find "$work/farm" -name ".out.${1:-*}.exr.pelliwog-*.tmp" | wc -l
}

# Every output that shows under its final name is noted once, with its inode and size: a file
# written in place rather than renamed into place would show while it grows.
declare -A seen
note_outputs() {
  local path
  for path in "$work"/farm/out.*.exr; do
    [[ -e $path && -z ${seen[$path]:-} ]] || continue
    seen[$path]=$(stat --format='%i %s %Y' "$path")
  done
}

# --- First submission: task 1 (frames 1007-1012) cancelled as it writes its first frame ------------
# The cancel is sent then, since Slurm may take a few seconds to deliver it on a busy machine.
job=$(submit)
echo "job array $job submitted"
temp_seen=no
deadline=$((SECONDS + 120))
until (($(temp_files 1007) > 0)) || [[ -e $work/farm/out.1007.exr ]]; do
  ((SECONDS < deadline)) || fail "task 1 wrote no frame within 120 s"
  note_outputs
  sleep 0.05
done
(($(temp_files 1007) > 0)) && temp_seen=yes
scancel "${job}_1"
while squeue --noheader --jobs "${job}_1" --format=%i 2>/dev/null | grep -q .; do
  note_outputs
  sleep 0.1
done
note_outputs
[[ $(scontrol show job "${job}_1" 2>/dev/null) == *JobState=CANCELLED* ]] ||
  fail "task 1 was not cancelled: $(scontrol show job "${job}_1" | grep -o 'JobState=[A-Z]*')"
[[ ! -e $work/reports/task.1.json ]] || fail "the cancelled task left a report"
for frame in 1007 1008 1009 1010 1011 1012; do
  (($(temp_files "$frame") == 0)) || fail "the cancelled task left a temporary file of frame $frame"
done
wait_for "$job" 120
note_outputs
(($(temp_files) == 0)) || fail "temporary files remain after the first submission"
kept=$(find "$work/farm" -name 'out.*.exr' | wc -l)
((kept < last - first + 1)) || fail "task 1 finished before it was cancelled: nothing to resume"
cancelled_kept=0
for frame in 1007 1008 1009 1010 1011 1012; do
  [[ -e $work/farm/out.$frame.exr ]] && cancelled_kept=$((cancelled_kept + 1))
done
echo "first submission: task 1 cancelled after $cancelled_kept of its 6 frames; $kept frames written"
mkdir -p "$work/first-reports"
cp "$work"/reports/task.*.json "$work/first-reports/"

# --- Second submission, as a user re-submits after tasks died ---------------------------------------
job=$(submit)
echo "job array $job submitted again"
wait_for "$job" 180
note_outputs
(($(temp_files) == 0)) || fail "temporary files remain after the second submission"

# --- Outputs: every frame, the same pixels as the local run, and none rewritten -------------------
for ((frame = first; frame <= last; frame++)); do
  out=$work/farm/out.$frame.exr
  [[ -e $out ]] || fail "frame $frame is missing"
  idiff -q -fail 0 -failpercent 0 -warn 0 "$out" "$work/local/out.$frame.exr" >/dev/null ||
    fail "frame $frame differs from the local run"
done
for path in "${!seen[@]}"; do
  [[ $(stat --format='%i %s %Y' "$path") == "${seen[$path]}" ]] ||
    fail "$path changed after it first showed: it was visible before it was complete, or rewritten"
done

# --- Reports: the reports of the second submission account for every frame once -----------------
list() {  # the numbers of a frame list of report $1, one a line
  sed -n "s/^ *\"$2\": \[\(.*\)\],\$/\1/p" "$1" | tr ',' '\n' | tr -d ' ' | grep . || true
}
written_total=0
accounted=()
for task in 0 1 2 3; do
  report=$work/reports/task.$task.json
  [[ -e $report ]] || fail "task $task wrote no report"
  grep -q '"exit_code": 0}' "$report" || fail "task $task did not end well: $(cat "$report")"
  grep -q "\"task\": {\"index\": $task, \"count\": 4, \"source\": \"SLURM_ARRAY_TASK_ID\"}" \
    "$report" || fail "task $task's report names another share: $(head -1 "$report")"
  [[ -z $(list "$report" failed) && -z $(list "$report" unfinished) ]] ||
    fail "task $task has failed or unfinished frames: $(cat "$report")"
  written=$(list "$report" written | wc -l)
  written_total=$((written_total + written))
  mapfile -t -O "${#accounted[@]}" accounted < <(list "$report" written; list "$report" skipped)
done
((written_total == last - first + 1 - kept)) ||
  fail "the second submission wrote $written_total frames; $((last - first + 1 - kept)) were missing"
[[ $(printf '%s\n' "${accounted[@]}" | sort -n | tr '\n' ' ') == "$(seq -s ' ' $first $last) " ]] ||
  fail "the reports do not account for every frame exactly once: ${accounted[*]}"
for task in 0 2 3; do
  [[ -z $(list "$work/first-reports/task.$task.json" skipped) ]] ||
    fail "task $task skipped frames in the first submission"
done

# --- One task submitted again alone: its own share, not the whole sequence -------------------
# Frames 1013 and 1014 of task 2's share (1013-1018) are lost, and 1001 of task 0's: task 2 alone
# must render its two and keep its other four as they are.
rm "$work/farm/out.1001.exr" "$work/farm/out.1013.exr" "$work/farm/out.1014.exr"
declare -A before
for frame in 1015 1016 1017 1018; do
  before[$frame]=$(stat --format='%i %s %Y' "$work/farm/out.$frame.exr")
done
report=$work/reports/task.2.json
rm "$report"
job=$(submit --tasks 2)
echo "task 2 of job array $job submitted alone after $((SECONDS - started)) s"
wait_for "$job" 120
[[ -e $report ]] || fail "task 2 submitted alone wrote no report: $(cat "$work"/logs/*_2.log)"
grep -q "\"task\": {\"index\": 2, \"count\": 4, \"source\": \"SLURM_ARRAY_TASK_ID\"}" "$report" ||
  fail "task 2 submitted alone took another share: $(head -2 "$report")"
[[ $(list "$report" written | tr '\n' ' ') == "1013 1014 " &&
  $(list "$report" skipped | tr '\n' ' ') == "1015 1016 1017 1018 " ]] ||
  fail "task 2 submitted alone did not render just its missing frames: $(cat "$report")"
[[ ! -e $work/farm/out.1001.exr ]] || fail "task 2 submitted alone rendered task 0's frame 1001"
for frame in 1013 1014; do
  idiff -q -fail 0 -failpercent 0 -warn 0 "$work/farm/out.$frame.exr" \
    "$work/local/out.$frame.exr" >/dev/null || fail "frame $frame differs from the local run"
done
for frame in 1015 1016 1017 1018; do
  [[ $(stat --format='%i %s %Y' "$work/farm/out.$frame.exr") == "${before[$frame]}" ]] ||
    fail "task 2 submitted alone rewrote frame $frame"
done

echo "slurm array test passed in $((SECONDS - started)) s: $kept frames kept after the cancel," \
  "$written_total rendered on resubmission; task 1 caught writing frame 1007 under its temporary" \
  "name: $temp_seen; task 2 submitted alone rendered its 2 missing frames"
