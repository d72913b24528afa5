-- Tables of the Zotra transport server. The client never reaches them directly: its
-- account may only EXECUTE the procedures named in wire-procedures, which run as their definer.

CREATE TABLE setup (
  id             TINYINT NOT NULL PRIMARY KEY,
  min_version    VARCHAR(20) NOT NULL,
  curr_version   VARCHAR(20) NOT NULL,
  update_url     VARCHAR(255) NOT NULL DEFAULT '',
  certmanual_url VARCHAR(255) NOT NULL DEFAULT '',
  cru_phones     VARCHAR(255) NOT NULL DEFAULT '',
  warningPeriod  INT NOT NULL DEFAULT 10,
  corr_status    VARCHAR(255) NOT NULL DEFAULT '',
  cert_root_blob BLOB
) ENGINE=InnoDB;

-- st_type 0: document statuses (st_msgType lists the notice file types answering the status, "-8-" style);
-- st_type 2: notice file types (st_fileType is the extension a saved file gets).
CREATE TABLE vorlent_status (
  st_type     INT NOT NULL,
  st_id       INT NOT NULL,
  st_name     VARCHAR(255) NOT NULL,
  st_msgType  VARCHAR(255) NOT NULL DEFAULT '',
  st_fileType VARCHAR(16) NOT NULL DEFAULT '',
  PRIMARY KEY (st_type, st_id)
) ENGINE=InnoDB;

CREATE TABLE msg_template (
  id          INT NOT NULL PRIMARY KEY,
  messageText TEXT NOT NULL,
  headerText  VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE enterprise (
  ep_id       INT NOT NULL PRIMARY KEY,
  ep_name     VARCHAR(255) NOT NULL,
  ep_unp      VARCHAR(9) NOT NULL,
  ep_doctypes VARCHAR(255) NOT NULL DEFAULT '',
  ep_epikey   TINYINT NOT NULL DEFAULT 0
) ENGINE=InnoDB;

-- A password is kept as its key (zotra_password_key): SHA-256 iterated cs_rounds times over a
-- per-user random salt and the password. Repeated failures lock the password check for a while
-- (cs_failures in a row, cs_lockuntil the end of the lock).
CREATE TABLE customer (
  cs_id          INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cs_login       VARCHAR(64) NOT NULL,
  cs_salt        CHAR(32) NOT NULL,
  cs_hash        CHAR(64) NOT NULL,
  cs_rounds      INT NOT NULL,
  cs_failures    INT NOT NULL DEFAULT 0,
  cs_lockuntil   DATETIME(3) NULL,
  ep_id          INT NOT NULL,
  cs_name        VARCHAR(255) NOT NULL DEFAULT '',
  cs_ban         INT NOT NULL DEFAULT 0,
  cs_ptodef      VARCHAR(5) NOT NULL DEFAULT '',
  cs_ptodefEk    VARCHAR(5) NOT NULL DEFAULT '',
  cs_restr       INT NOT NULL DEFAULT 0,
  cs_keyserial   VARCHAR(32) NOT NULL DEFAULT '',
  cs_auto        VARCHAR(1) NOT NULL DEFAULT '1',
  cs_features    INT NOT NULL DEFAULT 0,
  cs_lastmsg     INT NOT NULL DEFAULT 0,
  cs_certdateoff DATETIME NULL,
  cs_lastversion VARCHAR(20) NOT NULL DEFAULT '',
  cs_lastmac     VARCHAR(32) NOT NULL DEFAULT '',
  cs_lastwinuser VARCHAR(64) NOT NULL DEFAULT '',
  cs_lastlogin   DATETIME NULL,
  UNIQUE KEY ux_customer_login (cs_login),
  CONSTRAINT fk_customer_enterprise FOREIGN KEY (ep_id) REFERENCES enterprise (ep_id)
) ENGINE=InnoDB;

-- Logins checked on a connection: later calls of that connection with the same password are
-- checked against this record instead of deriving the key again. The client account can only
-- execute procedures, so it cannot write here; kept in memory, so a restart forgets it.
CREATE TABLE auth_session (
  conn_id    BIGINT UNSIGNED NOT NULL,
  cs_id      INT NOT NULL,
  cs_hash    CHAR(64) NOT NULL,        -- the account's key when the login was checked
  check_salt BINARY(16) NOT NULL,
  check_hash BINARY(32) NOT NULL,      -- SHA-256 of check_salt and the password
  created    DATETIME NOT NULL,
  PRIMARY KEY (conn_id, cs_id),
  KEY ix_auth_session_created (created)
) ENGINE=MEMORY;

CREATE TABLE pto (
  pto_code VARCHAR(5) NOT NULL PRIMARY KEY,
  pto_name VARCHAR(255) NOT NULL
) ENGINE=InnoDB;

-- Which customs offices process which document kinds.
CREATE TABLE pto_doctype (
  doc_type VARCHAR(16) NOT NULL,
  pto_code VARCHAR(5) NOT NULL,
  PRIMARY KEY (doc_type, pto_code),
  CONSTRAINT fk_pto_doctype_pto FOREIGN KEY (pto_code) REFERENCES pto (pto_code)
) ENGINE=InnoDB;

CREATE TABLE permission (
  pm_id       INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cs_id       INT NOT NULL,
  docType     VARCHAR(255) NOT NULL,
  subType     VARCHAR(64) NOT NULL DEFAULT '',
  contractNum VARCHAR(64) NOT NULL DEFAULT '',
  dateOff     DATETIME NOT NULL,
  isBlocked   TINYINT NOT NULL DEFAULT 0,
  warningOff  TINYINT NOT NULL DEFAULT 0,
  KEY ix_permission_customer (cs_id, pm_id),
  CONSTRAINT fk_permission_customer FOREIGN KEY (cs_id) REFERENCES customer (cs_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Customs representatives with a contract, by taxpayer number.
CREATE TABLE customer_agent (
  ca_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  unp   VARCHAR(9) NOT NULL,
  org_name VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB;
