#!/usr/bin/env bash
# One task of a Slurm job array sent by submit_slurm.sh: renders this task's share of the frames
# with `pelliwog distort --task auto/COUNT` (the array's task ID is the share's index, so a task
# submitted again alone still renders its own share), keeping the frames an earlier run of the
# task finished, and writes the task's JSON report. Arguments: the pelliwog program, the reports
# folder, the number of tasks, then the distort options.
set -euo pipefail
tool=$1
reports=$2
count=$3
shift 3
echo "task ${SLURM_ARRAY_TASK_ID} of ${count} in job array ${SLURM_ARRAY_JOB_ID} on $(hostname)"
exec "$tool" distort "$@" --task "auto/${count}" --skip-existing \
    --report "$reports/task.${SLURM_ARRAY_TASK_ID}.json"
