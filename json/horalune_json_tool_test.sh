#!/bin/sh
# Tries horalune-json as a new user would. Usage: horalune_json_tool_test.sh PATH-TO-TOOL
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS NAME COMMAND...: runs COMMAND, checks its exit status.
expect() {
  want=$1
  name=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$want" ] || fail "$name: exit status $got, expected $want ($(cat "$work/err"))"
}

# Indented output, members in input order.
echo '{"a":[1,2.5,"x\u00e9"],"b":null}' >"$work/doc.json"
expect 0 "pretty" sh -c "\"$tool\" --keep-order --to pretty <\"$work/doc.json\""
printf '{\n  "a": [\n    1,\n    2.5,\n    "x\303\251"\n  ],\n  "b": null\n}\n' >"$work/want"
cmp -s "$work/out" "$work/want" || fail "pretty: unexpected output: $(cat "$work/out")"

# Compact output from a file and from "-".
expect 0 "compact file" "$tool" --keep-order "$work/doc.json"
[ "$(cat "$work/out")" = '{"a":[1,2.5,"xé"],"b":null}' ] || fail "compact: $(cat "$work/out")"
expect 0 "compact stdin" sh -c "\"$tool\" --to json - <\"$work/doc.json\""

# A read failure: message with its line on stderr, exit 1, nothing on stdout.
expect 1 "trailing comma" sh -c "echo '[1,]' | \"$tool\""
grep -q '^error: array must not end with comma (line 1)$' "$work/err" ||
  fail "trailing comma: stderr was: $(cat "$work/err")"
[ -s "$work/out" ] && fail "trailing comma: output on stdout"
expect 1 "line number" sh -c "printf '{\n\"a\":\n' | \"$tool\""
grep -q '(line 3)' "$work/err" || fail "line number: stderr was: $(cat "$work/err")"
expect 1 "empty input" sh -c "\"$tool\" </dev/null"
expect 1 "missing file" "$tool" "$work/none.json"

# Hostile input ends in a message, not a crash.
head -c 300000 /dev/zero | tr '\0' '[' >"$work/deep.json"
expect 1 "deep nesting" "$tool" "$work/deep.json"
grep -q 'maximum nesting depth exceeded' "$work/err" || fail "deep nesting: $(cat "$work/err")"
printf '\377\376\000\001{"' >"$work/bin"
expect 1 "binary" "$tool" "$work/bin"

# MessagePack in and out.
printf '\202\241a\001\241b\222\303\300' >"$work/doc.msgpack"
expect 0 "msgpack detected" "$tool" "$work/doc.msgpack"
case "$(cat "$work/out")" in
  '{"a":1,"b":[true,null]}' | '{"b":[true,null],"a":1}') ;;
  *) fail "msgpack detected: $(cat "$work/out")" ;;
esac
expect 0 "msgpack round trip" sh -c "echo '{\"a\":1}' | \"$tool\" --to msgpack | \"$tool\""
[ "$(cat "$work/out")" = '{"a":1}' ] || fail "msgpack round trip: $(cat "$work/out")"
expect 0 "msgpack scalar" sh -c "printf '\\005' | \"$tool\" --from msgpack"
[ "$(cat "$work/out")" = '5' ] || fail "msgpack scalar: $(cat "$work/out")"
expect 1 "msgpack truncated" sh -c "printf '\\223\\001' | \"$tool\""
grep -q '^error: unexpected end of input (byte 2)$' "$work/err" ||
  fail "msgpack truncated: $(cat "$work/err")"
expect 0 "json forced" sh -c "echo '[1]' | \"$tool\" --from json --to pretty"

# read_as WAY LABEL: the options that read a MessagePack document as WAY says, "named"
# (--from msgpack) or "detected" (the default, for a document whose label shows that it starts
# with a map or an array); fails for a document that cannot be detected.
read_as() {
  case "$1:$2" in
    named:*) echo "--from msgpack" ;;
    'detected:['* | 'detected:{'*) echo "" ;;
    *) return 1 ;;
  esac
}

# NaN and the infinities have no JSON text: every JSON output form refuses the document with
# one line on stderr and nothing on stdout, wherever the value sits. MessagePack output keeps
# them. Rows: label|MessagePack input for printf|value named|MessagePack output in hex.
while IFS='|' read -r label input value packed; do
  printf "$input" >"$work/nonfinite"
  for way in named detected; do
    from=$(read_as "$way" "$label") || continue
    for form in "" "--to json" "--to pretty"; do
      # shellcheck disable=SC2086 # from and form are zero or two words
      expect 1 "$label $way $form" "$tool" $from $form "$work/nonfinite"
      message="error: the document holds $value, which JSON text cannot represent"
      [ "$(cat "$work/err")" = "$message" ] ||
        fail "$label $way $form: stderr was: $(cat "$work/err")"
      [ -s "$work/out" ] && fail "$label $way $form: output on stdout: $(cat "$work/out")"
    done
    # shellcheck disable=SC2086
    expect 0 "$label $way --to msgpack" "$tool" $from --to msgpack "$work/nonfinite"
    bytes=$(od -An -v -tx1 "$work/out" | tr -d ' \n')
    [ "$bytes" = "$packed" ] || fail "$label $way --to msgpack: $bytes, expected $packed"
  done
done <<'ROWS'
float32 -inf|\312\377\200\000\000|-infinity|caff800000
float32 +inf|\312\177\200\000\000|infinity|ca7f800000
float32 NaN|\312\177\300\000\000|NaN|cb7ff8000000000000
float64 -inf|\313\377\360\000\000\000\000\000\000|-infinity|caff800000
float64 +inf|\313\177\360\000\000\000\000\000\000|infinity|ca7f800000
float64 NaN|\313\177\370\000\000\000\000\000\000|NaN|cb7ff8000000000000
[1,-inf]|\222\001\312\377\200\000\000|-infinity|9201caff800000
{"a":nan}|\201\241a\313\177\370\000\000\000\000\000\000|NaN|81a161cb7ff8000000000000
[{"b":[2,inf]}]|\221\201\241b\222\002\312\177\200\000\000|infinity|9181a1629202ca7f800000
ROWS
# A string or a key that is not UTF-8 would be emptied or dropped by the reader: every output
# form refuses the document, naming it and the byte of its type code. Rows: label|MessagePack
# input for printf|what is named.
while IFS='|' read -r label input named; do
  printf "$input" >"$work/notutf8"
  for way in named detected; do
    from=$(read_as "$way" "$label") || continue
    for form in "" "--to pretty" "--to msgpack"; do
      # shellcheck disable=SC2086 # from and form are zero or two words
      expect 1 "$label $way $form" "$tool" $from $form "$work/notutf8"
      [ "$(cat "$work/err")" = "error: the document holds $named" ] ||
        fail "$label $way $form: stderr was: $(cat "$work/err")"
      [ -s "$work/out" ] && fail "$label $way $form: output on stdout: $(od -An -tx1 "$work/out")"
    done
  done
done <<'ROWS'
"\xff\xfe"|\242\377\376|a string that is not UTF-8 (byte 0)
["\xff\xfe"]|\221\242\377\376|a string that is not UTF-8 (byte 1)
{"\xff\xfe":1}|\201\242\377\376\001|a key that is not UTF-8 (byte 1)
{"a":1,"b":"\xff"}|\202\241a\001\241b\241\377|a string that is not UTF-8 (byte 6)
{"a":[1,2],"\xff":3}|\202\241a\222\001\002\241\377\003|a key that is not UTF-8 (byte 6)
[{"\xc3":1}] map16|\221\336\000\001\241\303\001|a key that is not UTF-8 (byte 4)
[1,"x"*39+"\xff"] str8|\222\001\331\050xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\377|a string that is not UTF-8 (byte 2)
["\xe9k"] cut sequence|\221\242\351k|a string that is not UTF-8 (byte 1)
ROWS
# Valid UTF-8 converts, in either direction and whatever the length of its string's header.
printf '\222\243\303\251k\242hi' >"$work/utf8"
expect 0 "utf-8 to json" "$tool" "$work/utf8"
[ "$(cat "$work/out")" = '["ék","hi"]' ] || fail "utf-8 to json: $(cat "$work/out")"
expect 0 "utf-8 to msgpack" "$tool" --to msgpack "$work/utf8"
cmp -s "$work/out" "$work/utf8" || fail "utf-8 to msgpack: $(od -An -tx1 "$work/out")"
long=$(printf 'é%.0s' $(seq 40))
printf '{"%s":"%s"}' "$long" "$long" >"$work/long.json"
expect 0 "long utf-8 round trip" sh -c "\"$tool\" --to msgpack \"$work/long.json\" | \"$tool\""
[ "$(cat "$work/out")" = "$(cat "$work/long.json")" ] || fail "long utf-8: $(cat "$work/out")"

# A negative zero keeps its sign in JSON text, and reads back as one.
printf '\222\313\200\000\000\000\000\000\000\000\313\077\360\000\000\000\000\000\000' >"$work/zero"
expect 0 "negative zero" "$tool" "$work/zero"
[ "$(cat "$work/out")" = '[-0.0,1.0]' ] || fail "negative zero: $(cat "$work/out")"
expect 0 "negative zero back" sh -c "\"$tool\" \"$work/zero\" | \"$tool\" --to msgpack"
bytes=$(od -An -v -tx1 "$work/out" | tr -d ' \n')
[ "$bytes" = "92ca80000000ca3f800000" ] || fail "negative zero back: $bytes"

# A string that reads "inf" is no number.
printf '\222\243inf\313\077\370\000\000\000\000\000\000' >"$work/string-inf"
expect 0 "string inf" "$tool" "$work/string-inf"
[ "$(cat "$work/out")" = '["inf",1.5]' ] || fail "string inf: $(cat "$work/out")"
# Looking for them leaves the numbers of a JSON text as they were written.
expect 0 "numbers kept" sh -c "echo '[1.50,{\"a\":2.000e3}]' | \"$tool\" --to pretty"
printf '[\n  1.50,\n  {\n    "a": 2.000e3\n  }\n]\n' >"$work/want"
cmp -s "$work/out" "$work/want" || fail "numbers kept: $(cat "$work/out")"

# Usage errors.
expect 2 "unknown option" "$tool" --bogus
expect 2 "unknown form" "$tool" --to yaml
expect 2 "missing form" "$tool" --to
expect 2 "unknown input form" "$tool" --from xml
expect 2 "two files" "$tool" "$work/doc.json" "$work/doc.json"
expect 0 "help" "$tool" --help

[ "$failures" -eq 0 ] && echo "all horalune-json checks passed"
[ "$failures" -eq 0 ]
