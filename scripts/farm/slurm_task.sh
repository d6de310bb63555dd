#!/usr/bin/env bash
# One task of a Slurm job array sent by submit_slurm.sh: renders this task's share of the frames
# with `pelliwog distort --task auto`, keeping the frames an earlier run of the task finished, and
# writes the task's JSON report. Arguments: the pelliwog program, the reports folder, then the
# distort options.
set -euo pipefail
tool=$1
reports=$2
shift 2
echo "task ${SLURM_ARRAY_TASK_ID} of job array ${SLURM_ARRAY_JOB_ID} on $(hostname)"
exec "$tool" distort "$@" --task auto --skip-existing \
    --report "$reports/task.${SLURM_ARRAY_TASK_ID}.json"
