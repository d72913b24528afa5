# Shared by zotra/start, zotra/stop and zotra/admin. Sourced, not run.

die() { echo "zotra: $*" >&2; exit 1; }

# The client account's password is a setting; its default is the one the client ships with.
: "${ZOTRA_ACCOUNT:=zotra_client}"
: "${ZOTRA_ACCOUNT_PASSWORD:=%mT7kw}"
ZOTRA_DATABASE=zotra  # fixed: the admin schema zotra_admin refers to it by name
: "${ZOTRA_START_TIMEOUT:=30}"

ZOTRA_SQL_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sql

zotra_paths() {
  mkdir -p "$1" || die "cannot create $1"
  ZOTRA_DIR=$(cd "$1" && pwd)
  ZOTRA_DATA=$ZOTRA_DIR/data
  ZOTRA_SOCKET=$ZOTRA_DIR/mysqld.sock
  ZOTRA_PID_FILE=$ZOTRA_DIR/mysqld.pid
  ZOTRA_PORT_FILE=$ZOTRA_DIR/port
  ZOTRA_ERROR_LOG=$ZOTRA_DIR/error.log
  ZOTRA_ENV_FILE=$ZOTRA_DIR/zotra.env
  ZOTRA_TLS=$ZOTRA_DIR/tls
  # A unix socket path is limited to 107 bytes.
  [ ${#ZOTRA_SOCKET} -le 107 ] || die "path too long for a socket: $ZOTRA_SOCKET"
  ZOTRA_ADMIN_USER=$(id -un)
}

zotra_pid() {
  [ -s "$ZOTRA_PID_FILE" ] && cat "$ZOTRA_PID_FILE"
}

# True when the server of this DIR is alive (not some other process that reused the pid).
zotra_running() {
  local pid
  pid=$(zotra_pid) || return 1
  [ -r "/proc/$pid/cmdline" ] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "--datadir=$ZOTRA_DATA " || return 1
  [ -S "$ZOTRA_SOCKET" ]
}

zotra_admin_sql() {
  mariadb --no-defaults --socket="$ZOTRA_SOCKET" --user="$ZOTRA_ADMIN_USER" \
    --default-character-set=utf8mb4 --batch "$@"
}

zotra_show_log() {
  if [ -f "$ZOTRA_ERROR_LOG" ]; then
    echo "--- last lines of $ZOTRA_ERROR_LOG ---" >&2
    tail -n 25 "$ZOTRA_ERROR_LOG" >&2
  fi
}

zotra_install_db() {
  local opts=(--no-defaults --datadir="$ZOTRA_DATA" --skip-test-db
              --auth-root-authentication-method=socket --auth-root-socket-user="$ZOTRA_ADMIN_USER")
  [ "$(id -u)" -eq 0 ] && opts+=(--user=root)
  if ! mariadb-install-db "${opts[@]}" >"$ZOTRA_DIR/install.log" 2>&1; then
    tail -n 25 "$ZOTRA_DIR/install.log" >&2
    die "mariadb-install-db failed in $ZOTRA_DATA"
  fi
}

zotra_port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

zotra_pick_port() {
  local p
  if [ -s "$ZOTRA_PORT_FILE" ]; then
    p=$(cat "$ZOTRA_PORT_FILE")
    if zotra_port_free "$p"; then echo "$p"; return; fi
  fi
  for _ in $(seq 50); do
    p=$(( 20000 + RANDOM % 40000 ))
    if zotra_port_free "$p"; then echo "$p"; return; fi
  done
  die "no free loopback port found"
}

# The server's own certificate authority (tls/ca.pem, which clients check against) and the server
# certificate it issued for 127.0.0.1 and localhost. Made once per DIR; the CA key stays in DIR/tls.
zotra_make_tls() {
  [ -s "$ZOTRA_TLS/ca.pem" ] && [ -s "$ZOTRA_TLS/cert.pem" ] && [ -s "$ZOTRA_TLS/key.pem" ] && return 0
  rm -rf "$ZOTRA_TLS"
  mkdir -p "$ZOTRA_TLS"
  chmod 700 "$ZOTRA_TLS"
  local t=$ZOTRA_TLS
  {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
      -subj "/O=Zotra reference server/CN=Zotra local CA ($(basename "$ZOTRA_DIR"))" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout "$t/ca-key.pem" -out "$t/ca.pem" &&
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
      -keyout "$t/key.pem" -out "$t/server.csr" &&
    printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
      "extendedKeyUsage=serverAuth" "subjectAltName=IP:127.0.0.1,DNS:localhost" >"$t/server.ext" &&
    openssl x509 -req -in "$t/server.csr" -CA "$t/ca.pem" -CAkey "$t/ca-key.pem" -CAcreateserial \
      -days 3650 -extfile "$t/server.ext" -out "$t/cert.pem"
  } >"$t/openssl.log" 2>&1 || { cat "$t/openssl.log" >&2; die "openssl could not make the server's certificates"; }
  rm -f "$t/server.csr" "$t/server.ext" "$t/ca.srl"
}

# Starts mariadbd and waits until it answers on its socket. Retries on a port taken meanwhile.
zotra_start_server() {
  zotra_make_tls
  local attempt port pid deadline
  for attempt in 1 2 3 4 5; do
    port=$(zotra_pick_port)
    rm -f "$ZOTRA_SOCKET" "$ZOTRA_PID_FILE"
    local opts=(--no-defaults --datadir="$ZOTRA_DATA" --socket="$ZOTRA_SOCKET" --port="$port"
                --bind-address=127.0.0.1 --pid-file="$ZOTRA_PID_FILE" --log-error="$ZOTRA_ERROR_LOG"
                --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci
                --skip-name-resolve --innodb-flush-log-at-trx-commit=2 --innodb-buffer-pool-size=256M
                --ssl-cert="$ZOTRA_TLS/cert.pem" --ssl-key="$ZOTRA_TLS/key.pem" --ssl-ca="$ZOTRA_TLS/ca.pem"
                --max-connections=200 --event-scheduler=OFF)
    [ "$(id -u)" -eq 0 ] && opts+=(--user=root)
    local before=0
    [ -f "$ZOTRA_ERROR_LOG" ] && before=$(wc -l <"$ZOTRA_ERROR_LOG")
    setsid mariadbd "${opts[@]}" </dev/null >/dev/null 2>&1 &
    pid=$!
    deadline=$(( $(date +%s) + ZOTRA_START_TIMEOUT ))
    while :; do
      if ! kill -0 "$pid" 2>/dev/null; then
        if tail -n +"$((before + 1))" "$ZOTRA_ERROR_LOG" 2>/dev/null | grep -q "Bind on TCP/IP port"; then
          rm -f "$ZOTRA_PORT_FILE"
          continue 2
        fi
        zotra_show_log
        die "mariadbd exited during start-up"
      fi
      if [ -S "$ZOTRA_SOCKET" ] && mariadb-admin --no-defaults --socket="$ZOTRA_SOCKET" \
           --user="$ZOTRA_ADMIN_USER" --connect-timeout=2 ping >/dev/null 2>&1; then
        echo "$port" >"$ZOTRA_PORT_FILE"
        echo "$pid" >"$ZOTRA_PID_FILE"
        return 0
      fi
      if [ "$(date +%s)" -ge "$deadline" ]; then
        kill -TERM "$pid" 2>/dev/null || true
        zotra_show_log
        die "mariadbd did not answer on $ZOTRA_SOCKET within ${ZOTRA_START_TIMEOUT}s"
      fi
      sleep 0.05
    done
  done
  zotra_show_log
  die "could not bind a loopback port"
}

zotra_sql_quote() {
  local s=${1//\\/\\\\}
  printf "'%s'" "${s//\'/\'\'}"
}

# What the loaded data was made from: a digest of zotra/sql/*.sql and the client account's grants.
zotra_schema_sum() {
  cat "$ZOTRA_SQL_DIR"/*.sql "$ZOTRA_SQL_DIR/wire-procedures" | sha256sum | cut -d' ' -f1
}

# The procedures the client account may run (zotra/sql/wire-procedures) into the array
# ZOTRA_WIRE_PROCEDURES.
zotra_read_wire_procedures() {
  local name
  ZOTRA_WIRE_PROCEDURES=()
  while read -r name; do
    case "$name" in ''|'#'*) continue ;; esac
    [[ $name =~ ^[A-Za-z0-9_]+$ ]] || die "bad procedure name $name in wire-procedures"
    ZOTRA_WIRE_PROCEDURES+=("$name")
  done <"$ZOTRA_SQL_DIR/wire-procedures"
  [ ${#ZOTRA_WIRE_PROCEDURES[@]} -gt 0 ] || die "no procedure in $ZOTRA_SQL_DIR/wire-procedures"
}

zotra_load_sql() {
  local db pw f
  db=$ZOTRA_DATABASE
  [[ $db =~ ^[A-Za-z0-9_]+$ ]] || die "bad database name $db"
  [[ $ZOTRA_ACCOUNT =~ ^[A-Za-z0-9_]+$ ]] || die "bad account name $ZOTRA_ACCOUNT"
  pw=$(zotra_sql_quote "$ZOTRA_ACCOUNT_PASSWORD")
  zotra_admin_sql -e "CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci" \
    || die "cannot create database $db"
  for f in "$ZOTRA_SQL_DIR"/*.sql; do
    if ! zotra_admin_sql --database="$db" <"$f"; then
      die "loading $(basename "$f") failed"
    fi
  done
  # Every client knows the account and its password, so it may only run the procedures of the
  # wire contract, each granted by name; they run as their definer, so it reaches no table or
  # helper itself. Its connections must use TLS.
  local grants="" host proc
  zotra_read_wire_procedures
  for host in localhost 127.0.0.1; do
    grants+="CREATE USER '$ZOTRA_ACCOUNT'@'$host' IDENTIFIED BY $pw REQUIRE SSL;"$'\n'
    for proc in "${ZOTRA_WIRE_PROCEDURES[@]}"; do
      grants+="GRANT EXECUTE ON PROCEDURE \`$db\`.\`$proc\` TO '$ZOTRA_ACCOUNT'@'$host';"$'\n'
    done
  done
  zotra_admin_sql --database="$db" <<<"$grants" || die "cannot create the client account"
}

zotra_sh_quote() {
  printf "'%s'" "${1//\'/\'\\\'\'}"
}

zotra_write_env() {
  local tmp=$ZOTRA_ENV_FILE.tmp
  {
    echo "ZOTRA_HOST=127.0.0.1"
    echo "ZOTRA_PORT=$(cat "$ZOTRA_PORT_FILE")"
    echo "ZOTRA_SOCKET=$(zotra_sh_quote "$ZOTRA_SOCKET")"
    echo "ZOTRA_DATABASE=$(zotra_sh_quote "$ZOTRA_DATABASE")"
    echo "ZOTRA_ACCOUNT=$(zotra_sh_quote "$ZOTRA_ACCOUNT")"
    echo "ZOTRA_ACCOUNT_PASSWORD=$(zotra_sh_quote "$ZOTRA_ACCOUNT_PASSWORD")"
    echo "ZOTRA_ADMIN_USER=$(zotra_sh_quote "$ZOTRA_ADMIN_USER")"
    echo "ZOTRA_CA_FILE=$(zotra_sh_quote "$ZOTRA_TLS/ca.pem")"
  } >"$tmp"
  chmod 600 "$tmp"
  mv -f "$tmp" "$ZOTRA_ENV_FILE"
}
