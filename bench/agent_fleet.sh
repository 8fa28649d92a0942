#!/usr/bin/env bash
# One corvanta-agent watching 1 000 printers (one virtual printer program, --ports) every 10 s:
# the agent's CPU as a share of one core over a minute, its resident memory, the time and size
# of a /metrics scrape; beside it the same 1 000 printers asked by 1 000
# `corvanta --port … --run Query/QueryPrinterStatus` calls, one after another. Run it inside
# scripts/in-private-network.sh from the top of a build tree's source:
#   bash scripts/in-private-network.sh bash bench/agent_fleet.sh [build/default] [COUNT]
set -euo pipefail
build=${1:-build/default}
count=${2:-1000}
first=20000
last=$((first + count - 1))
work=$(mktemp -d /tmp/agent-bench-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait; rm -rf "$work"' EXIT

"$build/virtualprinter/corvanta-virtual-printer" --ports "$first-$last" --no-discovery \
  --out "$work/jobs" >"$work/printers.log" 2>&1 &
pids+=($!)
until grep -q "^Listening" "$work/printers.log"; do sleep 0.5; done

{
  echo "interval: 10"
  echo "timeout: 3"
  echo "printers:"
  for port in $(seq "$first" "$last"); do
    printf '  - name: p%s\n    port: tcp:127.0.0.1:%s\n    labels: {shop: "s%s"}\n' \
      "$port" "$port" "$((port / 4))"
  done
} >"$work/agent.conf"
"$build/agent/corvanta-agent" --config "$work/agent.conf" --listen 127.0.0.1:19464 \
  >"$work/agent.log" 2>&1 &
agent=$!
pids+=("$agent")
url=http://127.0.0.1:19464/metrics
answering() { curl -sf "$url" | grep -c '^corvanta_printer_up{.*} 1$' || true; }
until [ "$(answering)" -eq "$count" ]; do sleep 1; done
echo "all $count printers answering"

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(cpu "$agent")
start=$(date +%s.%N)
sleep 60
after=$(cpu "$agent")
end=$(date +%s.%N)
share=$(python3 -c "print(f'{100 * ($after - $before) / $ticks / ($end - $start):.2f}')")
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$agent/status")
threads=$(awk '/^Threads/ {print $2}' "/proc/$agent/status")
scrapes=$(for _ in $(seq 10); do curl -s -o "$work/scrape.txt" -w '%{time_total}\n' "$url"; done |
  sort -n | sed -n 5p)
size=$(wc -c <"$work/scrape.txt")
series=$(grep -vc '^#' "$work/scrape.txt")
printf 'agent: %s printers every 10 s: CPU %s %% of one core, RSS %s MB, %s threads\n' \
  "$count" "$share" "$((rss / 1024))" "$threads"
printf 'agent: /metrics scrape %s s (median of 10), %s bytes, %s series\n' "$scrapes" "$size" "$series"
kill "$agent"

# The same printers, one corvanta process each.
TIMEFORMAT='%R %U %S'
{ time (for port in $(seq "$first" "$last"); do
    "$build/app/corvanta" --port "tcp:127.0.0.1:$port" --run Query/QueryPrinterStatus >/dev/null 2>&1
  done) ; } 2>"$work/calls.time"
read -r real user system <"$work/calls.time"
python3 -c "
real, cpu = $real, $user + $system
print(f'corvanta --run: {$count} calls took {real:.1f} s, {cpu:.1f} s of CPU: '
      f'{100 * cpu / 10:.0f} % of one core to ask them all every 10 s')"
