#!/usr/bin/env bash
# Sends a `pelliwog distort` sequence to Slurm as a job array, CHUNK frames a task at most.
#
#   scripts/farm/submit_slurm.sh [--chunk N] [--tasks LIST] [--logs DIR] [--reports DIR]
#                                [--max-running M] [--sbatch-option OPTION]... -- DISTORT_OPTIONS...
#
# DISTORT_OPTIONS are those of `pelliwog distort` and must hold --frames. The array's tasks are
# numbered 0 to COUNT-1 and each renders its share with `--task auto/COUNT --skip-existing`, so
# submitting the same command again renders only the frames that are missing or incomplete, and
# --tasks LIST (task numbers: 2, or 1,3, or 4-7) submits only those tasks again, each rendering
# its own share. Every task writes its own log (DIR/JOBNAME.JOBID_TASK.log) and JSON report
# (REPORTS/task.TASK.json). The program is $PELLIWOG, else `pelliwog` on the PATH; paths must be
# the same on every node (a shared file system). Prints the job ID on stdout.
set -euo pipefail

usage() {  # exit code
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit "$1"
}
fail() {  # message, exit code (2, a malformed command line, by default)
  echo "submit_slurm: error: $1" >&2
  exit "${2:-2}"
}

chunk=10
only=""
logs=slurm-logs
reports=slurm-reports
max_running=""
sbatch_options=()
while (($#)); do
  case $1 in
    --chunk) chunk=${2:?--chunk needs a value}; shift 2 ;;
    --tasks) only=${2:?--tasks needs a list of task numbers}; shift 2 ;;
    --logs) logs=${2:?--logs needs a folder}; shift 2 ;;
    --reports) reports=${2:?--reports needs a folder}; shift 2 ;;
    --max-running) max_running=${2:?--max-running needs a value}; shift 2 ;;
    --sbatch-option) sbatch_options+=("${2:?--sbatch-option needs a value}"); shift 2 ;;
    --) shift; break ;;
    -h | --help) usage 0 ;;
    *) fail "unknown option '$1' (the distort options follow --)" ;;
  esac
done
(($#)) || usage 2
[[ $chunk =~ ^[1-9][0-9]{0,8}$ ]] || fail "--chunk '$chunk': expected a whole number from 1"
[[ -z $max_running || $max_running =~ ^[1-9][0-9]{0,8}$ ]] ||
  fail "--max-running '$max_running': expected a whole number from 1"

# The frames the distort options select, to size the array.
frames=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    --frames) frames=${args[i + 1]:-} ;;
    --frames=*) frames=${args[i]#--frames=} ;;
    --task | --task=* | --report | --report=* | --skip-existing)
      fail "${args[i]%%=*} is set by each task; leave it out" ;;
    --overwrite | -y)
      fail "${args[i]} contradicts the tasks' --skip-existing, which keeps the frames finished tasks wrote" ;;
  esac
done
[[ $frames =~ ^([0-9]{1,9})(-([0-9]{1,9})(x([0-9]{1,9}))?)?$ ]] ||
  fail "the distort options need --frames FIRST-LAST or FIRST-LASTxSTEP (got '${frames}')"
first=$((10#${BASH_REMATCH[1]}))
last=$((10#${BASH_REMATCH[3]:-$first}))
step=$((10#${BASH_REMATCH[5]:-1}))
((last >= first && step >= 1)) || fail "--frames '$frames': FIRST above LAST or a step of 0"
count=$(((last - first) / step + 1))
tasks=$(((count + chunk - 1) / chunk))
if [[ -n $only ]]; then
  [[ $only =~ ^[0-9]{1,9}(-[0-9]{1,9})?(,[0-9]{1,9}(-[0-9]{1,9})?)*$ ]] ||
    fail "--tasks '$only': expected task numbers such as 2, 1,3 or 4-7"
  for number in ${only//[,-]/ }; do
    ((10#$number < tasks)) ||
      fail "--tasks '$only': task $number is past the $tasks tasks, numbered from 0 to $((tasks - 1))"
  done
fi

tool=${PELLIWOG:-$(command -v pelliwog || true)}
[[ -n $tool && -x $tool ]] || fail "pelliwog not found: set PELLIWOG or put it on the PATH" 1
tool=$(realpath "$tool")
mkdir -p "$logs" "$reports" || fail "cannot make the folders '$logs' and '$reports'" 1
here=$(dirname "$(realpath "$0")")

array="${only:-0-$((tasks - 1))}${max_running:+%$max_running}"
job=$(sbatch --parsable --array="$array" --job-name=pelliwog \
  --output="$(realpath "$logs")/%x.%A_%a.log" "${sbatch_options[@]}" \
  "$here/slurm_task.sh" "$tool" "$(realpath "$reports")" "$tasks" "$@") ||
  fail "sbatch refused the job array" 1
job=${job%%;*}  # "--parsable" adds ";CLUSTER" on a federation
echo "submit_slurm: job array $job: frames $frames, $count frames in $tasks tasks of up to" \
  "$chunk${only:+ (this time tasks $only only)}; logs in $logs, reports in $reports" >&2
echo "$job"
