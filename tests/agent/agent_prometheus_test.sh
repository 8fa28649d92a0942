#!/usr/bin/env bash
# The agent scraped by a real Prometheus server: promtool accepts the exposition, which has
# every series the alerts and the dashboard use; Prometheus sees the virtual printer's paper go
# out (corvanta_printer_paper_out 1) and back (0), and the printer killed (up 0) and back (up 1).
# With AGENT_RANGE_JSON set, the range query of that paper series is saved there.
AGENT=$1
VIRTUAL_PRINTER=$2
EXAMPLES=$3
source "$(dirname "$0")/agent_test_lib.sh"

start_printer p
start_agent --printer "p=tcp:127.0.0.1:$PORT_p" --interval 0.5
p='{port_kind="tcp",printer="p"}'
wait_for "printer p up" metric_is "corvanta_printer_up$p" 1

curl -sf "$AGENT_URL/metrics" >"$WORK/exposition.txt"
promtool check metrics <"$WORK/exposition.txt" || fail "promtool refused the exposition"
for name in corvanta_printer_up corvanta_printer_online corvanta_printer_paper_out \
  corvanta_printer_paper_near_end corvanta_printer_cover_open corvanta_printer_error \
  corvanta_printer_drawer_open corvanta_printer_busy \
  corvanta_printer_last_answer_timestamp_seconds \
  corvanta_printer_status_query_duration_seconds_bucket corvanta_printer_status_queries_total \
  $(grep -oh 'corvanta_[a-z_]*' "$EXAMPLES/alerts.yml" "$EXAMPLES/grafana-dashboard.json" | sort -u); do
  grep -q "^$name{" "$WORK/exposition.txt" || fail "no series $name"
done
for kind in cutter unrecoverable auto-recoverable; do
  grep -q "^corvanta_printer_error{kind=\"$kind\"" "$WORK/exposition.txt" || fail "no error kind $kind"
done

# Prometheus, scraping every half second, its data in the test's folder.
prometheus_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$WORK/prometheus.yml" <<YAML
global:
  scrape_interval: 500ms
  evaluation_interval: 500ms
scrape_configs:
  - job_name: corvanta
    static_configs:
      - targets: ['${AGENT_URL#http://}']
YAML
prometheus --config.file="$WORK/prometheus.yml" --storage.tsdb.path="$WORK/tsdb" \
  --web.listen-address="127.0.0.1:$prometheus_port" >"$WORK/prometheus.log" 2>&1 &
PIDS+=($!)
api="http://127.0.0.1:$prometheus_port/api/v1"

# query_is EXPR VALUE: Prometheus answers the instant query with exactly one sample of VALUE.
query_is() {
  curl -sf --get "$api/query" --data-urlencode "query=$1" |
    python3 -c 'import json, sys
result = json.load(sys.stdin)["data"]["result"]
sys.exit(0 if len(result) == 1 and result[0]["value"][1] == sys.argv[1] else 1)' "$2"
}

start_time=$(date +%s)
wait_for "Prometheus seeing paper present" query_is 'corvanta_printer_paper_out{printer="p"}' 0
sleep 3
# The paper runs out: the printer comes back with its roll empty.
stop_printer p
wait_for "Prometheus seeing printer p down" query_is 'corvanta_printer_up{printer="p"}' 0
start_printer p --paper-out
wait_for "Prometheus seeing printer p up again" query_is 'corvanta_printer_up{printer="p"}' 1
wait_for "Prometheus seeing paper out" query_is 'corvanta_printer_paper_out{printer="p"}' 1
query_is 'corvanta_printer_online{printer="p"}' 0 || fail "a printer out of paper was on line"
sleep 3
# A new roll.
stop_printer p
start_printer p
wait_for "Prometheus seeing paper back" query_is 'corvanta_printer_paper_out{printer="p"}' 0
sleep 3
end_time=$(date +%s)

# Every dashboard query is one Prometheus takes.
python3 - "$EXAMPLES/grafana-dashboard.json" >"$WORK/queries.txt" <<'PY'
import json, sys
for panel in json.load(open(sys.argv[1]))["panels"]:
    for target in panel["targets"]:
        print(target["expr"].replace("$shop", ".*").replace("$printer", ".*"))
PY
while IFS= read -r expr; do
  curl -sf --get "$api/query" --data-urlencode "query=$expr" | grep -q '"status":"success"' ||
    fail "Prometheus refused the dashboard query $expr"
done <"$WORK/queries.txt"

curl -sf --get "$api/query_range" --data-urlencode 'query=corvanta_printer_paper_out{printer="p"}' \
  --data-urlencode "start=$start_time" --data-urlencode "end=$end_time" \
  --data-urlencode 'step=0.5' >"$WORK/range.json"
python3 -c 'import json, sys
values = [v for _, v in json.load(open(sys.argv[1]))["data"]["result"][0]["values"]]
sys.exit(0 if "1" in values and values[0] == "0" and values[-1] == "0" else 1)' "$WORK/range.json" ||
  fail "the range query does not show the paper going out and back: $(cat "$WORK/range.json")"
[ -z "${AGENT_RANGE_JSON:-}" ] || cp "$WORK/range.json" "$AGENT_RANGE_JSON"
echo "agent Prometheus test passed"
