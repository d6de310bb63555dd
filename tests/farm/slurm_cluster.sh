# shellcheck shell=bash
# A one-node Slurm cluster in a folder of its own, for the farm test: munged and the two Slurm
# daemons started in the background and ended by their process ids. Sourced by
# slurm_array_test.sh, which runs it inside network and process namespaces of its own when it can.

cluster_pids=()

# Ends the daemons this file started, newest first, and waits for them. Jobs still in the
# cluster are cancelled first, and given 15 s to end, since slurmd's step daemons outlive it.
stop_cluster() {
  local i jobs
  if ((${#cluster_pids[@]} == 3)); then
    jobs=$(squeue --noheader --format=%A 2>/dev/null | sort -u | tr '\n' ' ')
    if [[ -n $jobs ]]; then
      # shellcheck disable=SC2086 # one job ID a word
      scancel $jobs 2>/dev/null || true
      for ((i = 0; i < 75; i++)); do
        [[ -z $(squeue --noheader --format=%A 2>/dev/null) ]] && break
        sleep 0.2
      done
    fi
  fi
  for ((i = ${#cluster_pids[@]} - 1; i >= 0; i--)); do
    kill "${cluster_pids[i]}" 2>/dev/null || true
  done
  for pid in "${cluster_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  cluster_pids=()
}

# Starts munged, slurmctld and slurmd with their keys, configuration, state and logs in $1.
# Returns 1 (with the reason on stderr) when the cluster does not come up within a minute.
start_cluster() {
  local dir=$1 host port
  host=$(hostname -s)  # slurmd knows itself by the short name
  port=$((20000 + RANDOM % 20000))
  mkdir -p "$dir/state" "$dir/spool" "$dir/munge"
  chmod 755 "$dir" "$dir/munge"
  mungekey --create --keyfile="$dir/munge/munge.key" >/dev/null 2>&1 ||
    dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
  chmod 400 "$dir/munge/munge.key"
  munged --foreground --force --socket="$dir/munge/munge.socket" \
    --key-file="$dir/munge/munge.key" --pid-file="$dir/munge/munged.pid" \
    --log-file="$dir/munge/munged.log" --seed-file="$dir/munge/munged.seed" \
    2>"$dir/munge/munged.out" &
  cluster_pids+=($!)

  cat >"$dir/slurm.conf" <<CONF
ClusterName=pelliwogtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
KillWait=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$dir/slurm.conf
  slurmctld -D -i -f "$SLURM_CONF" >"$dir/slurmctld.out" 2>&1 &
  cluster_pids+=($!)
  slurmd -D -f "$SLURM_CONF" >"$dir/slurmd.out" 2>&1 &
  cluster_pids+=($!)

  local waited
  for ((waited = 0; waited < 60; waited++)); do
    if sinfo --noheader --format=%t 2>/dev/null | grep -qx idle; then return 0; fi
    sleep 1
  done
  echo "the one-node cluster did not come up within a minute; its logs:" >&2
  tail -n 20 "$dir"/slurmctld.log "$dir"/slurmd.log "$dir"/munge/munged.log >&2 2>/dev/null || true
  return 1
}
