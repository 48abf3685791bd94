#!/bin/bash
# The parts of one batch as a Slurm job array: array task K of N runs `process DIR --shard K/N`.
#
#   sbatch --array=1-8 morvane-shards.sbatch /shared/drawings/project-a
#
# Needs: DIR on a file system that every node mounts at the same path, holding the drawings and
# 竣工图框.png; morvane-cli on every node (the project's .deb), or the image of the Containerfile
# beside this file, named by MORVANE, e.g.
#   MORVANE="podman run --rm -v /shared:/shared morvane:0.1.0" sbatch --array=1-8 ...
# (sbatch hands the submitting shell's environment on to the job).
# A task that fails or is cancelled is run again with the same command (scontrol requeue, or
# sbatch --array=K): --resume skips the pages it had finished. When every task has ended:
#   morvane-cli report-merge DIR/report-*-of-8.jsonl > DIR/report.jsonl
#SBATCH --job-name=morvane
#SBATCH --cpus-per-task=4
#SBATCH --mem-per-cpu=1G
#SBATCH --output=morvane-%A_%a.log
set -euo pipefail

dir=${1:?usage: sbatch --array=1-N morvane-shards.sbatch DIR}
: "${SLURM_ARRAY_TASK_ID:?run it as a job array: sbatch --array=1-N morvane-shards.sbatch DIR}"
# The part from the array index, whether the array counts from 0 or from 1.
part=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))
parts=$SLURM_ARRAY_TASK_COUNT
read -r -a morvane <<<"${MORVANE:-morvane-cli}"

exec "${morvane[@]}" process "$dir" --standard-frame 竣工图框.png \
    --set autoSave=on --set applyStandardFrame=on \
    --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$part/$parts" --resume \
    --report "$dir/report-$part-of-$parts.jsonl"
