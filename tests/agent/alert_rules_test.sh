#!/usr/bin/env bash
# The shipped alerting rules: well-formed (promtool check rules) and firing as the test file of
# the agent's series expects (promtool test rules).
set -euo pipefail
ALERTS=$1
TESTS=$2
work=$(mktemp -d /tmp/agent-alerts-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$ALERTS" "$work/alerts.yml"
cp "$TESTS" "$work/alerts_test.yml"
promtool check rules "$work/alerts.yml"
cd "$work" && promtool test rules alerts_test.yml
