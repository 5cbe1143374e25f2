#!/usr/bin/env bash
# Installs what is missing, builds, starts the local demo database, registers
# this computer for the demo sales user and starts the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh -DORVIN_BUILD_TESTS=OFF
port=${ORVIN_DEMO_DB_PORT:-33306}
dbdir="$here/.local/mariadb"
bash scripts/dbserver.sh start --dir "$dbdir" --port "$port"
# A printer named "PDF" on a private print server, so that 인쇄 F7 works on a
# machine without one; its jobs land in .local/cups/out/PDF.pdf.
bash scripts/printserver.sh start --dir "$here/.local/cups"
eval "$(bash scripts/printserver.sh env --dir "$here/.local/cups" | grep '^CUPS_SERVER=' | sed 's/^/export /')"

# The demo sales user of server/demo.sql.
demo_id=kimsy
demo_password=demo1234

# This computer's adapter address as the program reads it: the first
# interface by index that is up, not loopback, has an IP address and a
# hardware address; 12 upper-case hex digits.
mac=$(python3 - <<'PY'
import json, subprocess
for link in sorted(json.loads(subprocess.check_output(["ip", "-j", "addr"])), key=lambda l: l["ifindex"]):
    flags = link.get("flags", [])
    if "UP" not in flags or "LOOPBACK" in flags or not link.get("addr_info"):
        continue
    address = link.get("address", "").replace(":", "").replace("-", "").upper()
    if address and set(address) != {"0"}:
        print(address)
        break
PY
)
if [ -z "$mac" ]; then
  echo "No network adapter with an IP and a hardware address: this computer cannot be registered." >&2
  exit 1
fi
mariadb --no-defaults --socket="$dbdir/mysqld.sock" -uroot vorn_inhouse -e \
  "DELETE FROM user_mac WHERE mac_addr = '$mac'; INSERT INTO user_mac (user_id, mac_addr, block, memo) VALUES ('$demo_id', '$mac', 0, 'demo');"

home="$here/.local/demo-home"
mkdir -p "$home"
sed "s/^Port=.*/Port=$port/" config/site.ini > "$home/site.ini"
chmod 600 "$home/site.ini"
# The sample company's logos and seal, printed on the estimate.
cp config/logo.png config/logo2.png config/seal.png "$home/"
# The companion programs the program starts live in its program folder.
for tool in FloatMsg; do
  [ -x "$here/build/bin/$tool" ] && ln -sf "$here/build/bin/$tool" "$home/$tool"
done
export ORVIN_ESTIMATE_HOME="$home"

echo
echo "이 컴퓨터($mac)를 데모 영업사원 $demo_id 에게 등록했습니다."
echo "  아이디: $demo_id"
echo "  암호:   $demo_password"
echo
exec "$here/build/bin/OrvinEstimate"
