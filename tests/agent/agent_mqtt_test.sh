#!/usr/bin/env bash
# The agent publishing to a real Mosquitto broker: each printer's state retained (and published
# again when the paper runs out), Home Assistant discovery messages for its binary sensors, the
# agent "online" while it runs, and its last will "offline" once it is killed.
AGENT=$1
VIRTUAL_PRINTER=$2
source "$(dirname "$0")/agent_test_lib.sh"

broker_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\n' "$broker_port" \
  >"$WORK/mosquitto.conf"
mosquitto -c "$WORK/mosquitto.conf" >"$WORK/mosquitto.log" 2>&1 &
PIDS+=($!)
wait_for "the broker listening" grep -q "mosquitto version .* running" "$WORK/mosquitto.log"

# retained TOPIC: the message retained on TOPIC (waits up to 5 s for it to come).
retained() {
  mosquitto_sub -h 127.0.0.1 -p "$broker_port" -t "$1" -C 1 -W 5 --retained-only 2>/dev/null
}
# state_has PRINTER PYTHON-EXPRESSION: the printer's retained state satisfies the expression
# (of `s`, the parsed JSON).
state_has() {
  retained "corvanta/$1/state" |
    python3 -c 'import json, sys; s = json.load(sys.stdin); sys.exit(0 if eval(sys.argv[1]) else 1)' "$2"
}

start_printer p
printf 'interval: 0.3\nprinters:\n  - name: till1\n    port: tcp:127.0.0.1:%s\n    labels: {shop: "042"}\n' \
  "$PORT_p" >"$WORK/agent.conf"
start_agent --config "$WORK/agent.conf" --mqtt "mqtt://127.0.0.1:$broker_port"
wait_for "till1's state retained" state_has till1 's["up"] and s["paper"] == "present" and s["labels"] == {"shop": "042"}'

host_topic=$(mosquitto_sub -h 127.0.0.1 -p "$broker_port" -t 'corvanta/agent/+' -C 1 -W 5 -v \
  --retained-only | cut -d' ' -f1)
[ -n "$host_topic" ] || fail "no agent topic retained"
[ "$(retained "$host_topic")" = online ] || fail "the agent is not online on $host_topic"

# Home Assistant discovery: one retained config a binary sensor, each reading till1's state.
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -t 'homeassistant/binary_sensor/corvanta_till1/+/config' \
  -W 3 -v --retained-only >"$WORK/discovery.txt" 2>/dev/null || true
python3 - "$WORK/discovery.txt" "$host_topic" <<'PY' || fail "discovery: $(cat "$WORK/discovery.txt")"
import json, sys
configs = {}
for line in open(sys.argv[1]):
    topic, payload = line.rstrip("\n").split(" ", 1)
    configs[topic.split("/")[3]] = json.loads(payload)
assert {"up", "paper_out", "paper_near_end", "cover_open", "error", "online"} <= set(configs), configs
for key, config in configs.items():
    assert config["state_topic"] == "corvanta/till1/state", config
    assert key in config["value_template"], config
    assert config["availability_topic"] == sys.argv[2], config
    assert config["device"]["identifiers"] == ["corvanta_till1"], config
    assert config["unique_id"] == "corvanta_till1_" + key, config
assert configs["paper_out"]["device_class"] == "problem"
PY

# The paper runs out: a new state, retained.
stop_printer p
wait_for "till1 down retained" state_has till1 'not s["up"] and s["result"] == "unreachable"'
start_printer p --paper-out
wait_for "till1's paper out retained" state_has till1 's["up"] and s["paper_out"] and not s["online"]'

# Killed without a word: the broker sends the agent's will.
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -t "$host_topic" -v >"$WORK/agent-topic.txt" 2>&1 &
PIDS+=($!)
wait_for "the watcher subscribed" grep -q "online" "$WORK/agent-topic.txt"
kill -9 "$AGENT_PID"
wait_for "the last will" grep -qx "$host_topic offline" "$WORK/agent-topic.txt"
[ "$(retained "$host_topic")" = offline ] || fail "the will was not retained"
# The state stays retained for whoever subscribes later.
state_has till1 's["paper_out"]' || fail "till1's state was not kept"
echo "agent MQTT test passed"
