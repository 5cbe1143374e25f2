#!/usr/bin/env bash
# Installs what is missing, builds, starts the local demo database, registers
# this computer for the demo sales user and starts the program.
#   scripts/demo.sh           the estimates (demo sales user kimsy)
#   scripts/demo.sh --admin   the mail-credit administration (demo administrator parkmk)
#   scripts/demo.sh --prepare everything but starting the program; the
#                             environment to start it with is left in
#                             <demo folder>/demo-home/demo.env
# ORVIN_DEMO_DIR names the folder of the demo's servers and program folder
# (default .local); ORVIN_DEMO_DB_PORT, ORVIN_DEMO_SMTP_PORT and
# ORVIN_DEMO_UPDATE_PORT their ports.
set -euo pipefail
mode=${1:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
local_dir=${ORVIN_DEMO_DIR:-$here/.local}
bash scripts/install-deps.sh
if [ "$mode" != "--prepare" ]; then
  bash scripts/build.sh -DORVIN_BUILD_TESTS=OFF
fi
port=${ORVIN_DEMO_DB_PORT:-23306}
dbdir="$local_dir/mariadb"
bash scripts/dbserver.sh start --dir "$dbdir" --port "$port"
# A demo database from before the administrator flag is loaded again.
if ! mariadb --no-defaults --socket="$dbdir/mysqld.sock" -uroot vorn_inhouse -e "SELECT mail_admin FROM \`user\` LIMIT 0" \
    >/dev/null 2>&1; then
  echo "데모 데이터베이스를 새 구조로 다시 만듭니다."
  bash scripts/dbserver.sh reset --dir "$dbdir" --port "$port"
fi
# A printer named "PDF" on a private print server, so that 인쇄 F7 works on a
# machine without one; its jobs land in .local/cups/out/PDF.pdf.
bash scripts/printserver.sh start --dir "$local_dir/cups"
eval "$(bash scripts/printserver.sh env --dir "$local_dir/cups" | grep '^CUPS_SERVER=' | sed 's/^/export /')"

# The demo sales user of server/demo.sql, or its mail administrator.
demo_id=kimsy
demo_password=demo1234
args=()
if [ "$mode" = "--admin" ]; then
  demo_id=parkmk
  args=(--admin)
fi

# This computer's adapter address as the program reads it.
mac=$(python3 scripts/adapter-address.py)
if [ -z "$mac" ]; then
  echo "No network adapter with an IP and a hardware address: this computer cannot be registered." >&2
  exit 1
fi
mariadb --no-defaults --socket="$dbdir/mysqld.sock" -uroot vorn_inhouse -e \
  "DELETE FROM user_mac WHERE mac_addr = '$mac'; INSERT INTO user_mac (user_id, mac_addr, block, memo) VALUES ('$demo_id', '$mac', 0, 'demo');"

# The mail server of the demo: mail sent from the program stays in
# .local/smtp/mail (one .eml file per message).
smtpport=${ORVIN_DEMO_SMTP_PORT:-32625}
smtpdir="$local_dir/smtp"
bash scripts/smtpserver.sh start --dir "$smtpdir" --port "$smtpport"
eval "$(bash scripts/smtpserver.sh env --dir "$smtpdir" --port "$smtpport")"

# The demo's own address checker and update server: at every start the
# program refreshes its server list from it and installs the companion
# programs it verified against the demo's release key (made at the first
# start), where the sample site's hosts do not exist.
updateport=${ORVIN_DEMO_UPDATE_PORT:-32680}
updatedir="$local_dir/update"
ORVIN_UPDATE_URL=""
ORVIN_UPDATE_PUBLIC_KEY=""
if [ -x "$here/build/bin/AutoVersionCheckerV1" ] && [ -x "$here/build/bin/filechanger" ]; then
  bash scripts/updateserver.sh start --dir "$updatedir" --port "$updateport" --bin "$here/build/bin"
  eval "$(bash scripts/updateserver.sh env --dir "$updatedir" --port "$updateport")"
else
  echo "build/bin has no companion programs yet: the demo keeps the sample site's update hosts." >&2
fi

home="$local_dir/demo-home"
mkdir -p "$home"
# The sample site, pointed at the local database, mail server and the
# stand-in fax command (it records each fax in fax-standin.log).
python3 - config/site.ini "$home/site.ini" <<PY
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
values = {
    "InhouseDB": {"Port": "$port"},
    "WebDB": {"Port": "$port"},
    "AdminDB": {"Port": "$port"},
    "Mail": {"Host": "127.0.0.1", "Port": "$smtpport", "User": "$ORVIN_TEST_SMTP_USER",
             "Password": "$ORVIN_TEST_SMTP_PASSWORD", "CAFile": "$ORVIN_TEST_SMTP_CA"},
    "Fax": {"Command": "$here/scripts/fax-standin.sh"},
}
if "$ORVIN_UPDATE_URL":
    values["Hosts"] = {"Update": "$ORVIN_UPDATE_URL", "AddressChecker": "$ORVIN_UPDATE_URL",
                       "Download": "$ORVIN_UPDATE_URL"}
    values["Deploy"] = {"PublicKey": "$ORVIN_UPDATE_PUBLIC_KEY"}
out, section = [], ""
for line in text.splitlines():
    m = re.match(r"\[(.+)\]", line)
    if m:
        section = m.group(1)
    key = line.split("=", 1)[0]
    if "=" in line and not line.startswith(";") and key in values.get(section, {}):
        line = key + "=" + values[section][key]
    out.append(line)
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(out) + "\n")
PY
chmod 600 "$home/site.ini"
# The sample company's logos and seal, printed on the estimate.
cp config/logo.png config/logo2.png config/seal.png "$home/"
# The companion programs the program starts live in its program folder.
for tool in FloatMsg VornEmailSender; do
  [ -x "$here/build/bin/$tool" ] && ln -sf "$here/build/bin/$tool" "$home/$tool"
done
export ORVIN_ESTIMATE_HOME="$home"
export ORVIN_FAX_RECORD="$home/fax-standin.log"
if [ "$mode" = "--prepare" ]; then
  printf 'export ORVIN_ESTIMATE_HOME=%q\nexport ORVIN_FAX_RECORD=%q\nexport CUPS_SERVER=%q\n' \
    "$home" "$ORVIN_FAX_RECORD" "$CUPS_SERVER" >"$home/demo.env"
  exit 0
fi

echo
echo "이 컴퓨터($mac)를 데모 직원 $demo_id 에게 등록했습니다."
echo "  아이디: $demo_id"
echo "  암호:   $demo_password"
echo "메일 발송 서비스 로그인: 아이디 orvin_demo, 암호 mail1234"
echo "보낸 메일은 $smtpdir/mail 에, 팩스는 $home/fax-standin.log 에 남습니다."
if [ -n "$ORVIN_UPDATE_URL" ]; then
  echo "서버 목록과 자동 업데이트: $ORVIN_UPDATE_URL (데모 서명 키 $updatedir/key)"
fi
echo
exec "$here/build/bin/OrvinEstimate" "${args[@]}"
