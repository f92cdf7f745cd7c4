#!/bin/sh
# Reads the built LV2 bundle as an LV2 host does (lilv for the plug-in,
# serd for the parameter descriptions) and checks that every choice's value
# labels sit at the plain values its port range uses (0 ... N-1).
set -eu
BUNDLE="$(cd "$1" && pwd)" # lilv needs an absolute path
URI="https://halvenor.example/plugins/orvane-corlith"

info="$(LV2_PATH="$(dirname "$BUNDLE")" lv2info "$URI")"
echo "$info" | grep -q "Name: *Orvane Corlith" || { echo "FAIL: lilv does not find the plug-in"; exit 1; }
echo "$info" | grep -q "Author: *Halvenor" || { echo "FAIL: the author is not Halvenor"; exit 1; }
if echo "$info" | grep -q "Author Email: *file:"; then echo "FAIL: the empty e-mail resolves to a file"; exit 1; fi

triples="$(serdi -o ntriples "$BUNDLE/dsp.ttl")"
fail=0
# parameter:label=value, across lists that share labels at other indices
for case in "limThr_1:+4 dBu=0" "limThr_1:+5 dBu=1" "limThr_2:+15 dBu=11" "compThr_1:+4 dBu=12" \
            "compThr_2:-6 dBu=7" "compThr_1:0 dBu=10" "compThr_2:+10 dBu=15" "limRec_1:100 ms=1" \
            "limRec_2:a2=5" "compRec_1:100 ms=0" "compRec_2:a1=4" "gain_1:20 dB=10" "ratio_2:6:1=4" \
            "stereo:Stereo=1" "external:Internal=0" "bypass_2:Bypass=1"; do
  param="${case%%:*}"; rest="${case#*:}"; label="${rest%=*}"; want="${rest##*=}"
  points="$(echo "$triples" | grep -F "<$URI:$param> <http://lv2plug.in/ns/lv2core#scalePoint>" | cut -d' ' -f3)"
  got=""
  for node in $points; do
    if echo "$triples" | grep -qF "$node <http://www.w3.org/2000/01/rdf-schema#label> \"$label\" ."; then
      got="$(echo "$triples" | grep "^$node <http://www.w3.org/1999/02/22-rdf-syntax-ns#value>" | sed 's/.*> "\([^"]*\)".*/\1/')"
    fi
  done
  if [ "$got" != "$want" ]; then
    echo "FAIL: $param \"$label\" has value '$got', expected $want"; fail=1
  fi
done
# No scale point may sit between two plain values.
if echo "$triples" | grep "rdf-syntax-ns#value>" | grep -q '"[0-9]*\.[0-9]'; then
  echo "FAIL: fractional scale point values remain"; fail=1
fi
[ "$fail" -eq 0 ] && echo "LV2 bundle: plug-in found, every scale point at its plain value"
exit "$fail"
