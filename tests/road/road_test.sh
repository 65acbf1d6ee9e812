#!/usr/bin/env bash
# road_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -uo pipefail
src=$1
build=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
state="$work/state"
pwd_clear="Rd-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect() {  # expect FILE TEXT...: each text stands in the file
  local file=$1
  shift
  for text in "$@"; do grep -qF -- "$text" "$file" || fail "$(basename "$file") lacks: $text"; done
}
refuse() {  # refuse FILE TEXT...: no text stands in the file
  local file=$1
  shift
  for text in "$@"; do ! grep -qF -- "$text" "$file" || fail "$(basename "$file") holds: $text"; done
}
road() {  # road NAME [INPUT]: one run on the input's lines (none: end of input); exit code 0
  ROAD_ACCOUNT=roadtest01 ROAD_PASSWORD="$pwd_clear" ROAD_BATTLE_SECONDS=6 \
    timeout 120 bash "$src/scripts/road" "$build" "$state" < <(printf '%s' "${2:-}") >"$work/$1.out" 2>"$work/$1.err"
  local code=$?
  [ $code -eq 0 ] || fail "$1 ended with $code"
  # A wait that ran out means a step of the road did not come.
  refuse "$work/$1.out" "did not come up within" "notice within"
  # Once the client has ended, the servers see the end of their input and stop by themselves.
  refuse "$work/$1.err" "did not stop by themselves"
}

# A fresh state folder: the update, a new account, the server list, a new role, loading, battle.
road first
expect "$work/first.out" "[update] 10/10" "[page] 注册" "[alert] 注册成功" "[page] 登录 账号 roadtest01" \
  "[page] 选择服务器 1.龙城二区(正常) 2.龙城一区(拥挤) 未选择" "[question] 即将进入龙城二区" \
  "[page] 创建角色 名字 " "[loading] 加载中..." "[page] 聊天 系统 世界" "[battle] 进入地图 新手村" "[battle] 出现 " \
  " → " "type Canvas/login/assign/pwd ******"
name=$(sed -n 's/^\[page\] 创建角色 名字 \([^ ]*\) .*/\1/p' "$work/first.out" | head -n 1)
[ -n "$name" ] || fail "no random name was offered"
[ -n "$name" ] && expect "$work/first.out" "[battle] 出现 $name"

# The remembered account logs in by itself; the role is entered without the creation page. The
# lines typed wait for the road ("quit" alone would end it at once): "help", then "quit" ends it.
road second $'help\nquit\n'
expect "$work/second.out" "quit - leave the application" "[page] 登录 账号 roadtest01" "[page] 选择服务器 1.龙城二区(正常,上次登录)" \
  "已选 龙城二区" "[loading] 加载中..." "[battle] 进入地图 新手村" " → "
refuse "$work/second.out" "[page] 注册" "[page] 创建角色" "> type "
[ -n "$name" ] && expect "$work/second.out" "[battle] 出现 $name"

# The password is nowhere in the clear: not in any file of the servers or the client, nor in
# what either printed.
if held=$(grep -rlF -- "$pwd_clear" "$work"); then
  fail "the password stands in clear in: $held"
fi

if [ $failures -ne 0 ]; then
  echo "--- first run"; cut -c1-200 "$work/first.out"
  echo "--- second run"; cut -c1-200 "$work/second.out"
  exit 1
fi
echo "road: both runs passed"
