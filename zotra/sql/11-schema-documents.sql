-- Documents, their files, the delivery queue of notices and the users' messages.

-- One request per sent document. rq_archived moves it from the current list to the archive.
CREATE TABLE request (
  rq_id        INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cs_id        INT NOT NULL,
  rq_archived  TINYINT NOT NULL DEFAULT 0,
  rq_dateof    DATETIME NOT NULL,
  rq_ptoid     VARCHAR(5) NOT NULL DEFAULT '',
  rq_fileguid  VARCHAR(64) NOT NULL,
  rq_docguid   VARCHAR(64) NOT NULL,
  rq_remark    VARCHAR(255) NOT NULL DEFAULT '',
  rq_regno     VARCHAR(64) NOT NULL DEFAULT '',
  rq_appno     VARCHAR(64) NOT NULL DEFAULT '',
  rq_status    INT NOT NULL DEFAULT 1,
  rq_type      VARCHAR(16) NOT NULL,
  dcl_type_new VARCHAR(32) NOT NULL DEFAULT '',
  rq_update    DATETIME(3) NOT NULL,
  rq_g05       INT NOT NULL DEFAULT 0,
  rq_datereg   DATETIME NULL,
  rq_dateapp   DATETIME NULL,
  rq_lnp       VARCHAR(64) NOT NULL DEFAULT '',
  rq_mac       VARCHAR(32) NOT NULL DEFAULT '',
  rq_dtguid    VARCHAR(64) NOT NULL DEFAULT '',
  rq_ctguid    VARCHAR(64) NOT NULL DEFAULT '',
  rq_csguid    VARCHAR(64) NOT NULL DEFAULT '',
  rq_ts1guid   VARCHAR(64) NOT NULL DEFAULT '',
  rq_ts2guid   VARCHAR(64) NOT NULL DEFAULT '',
  rq_ptodept   VARCHAR(16) NOT NULL DEFAULT '',
  rq_guarantee VARCHAR(64) NOT NULL DEFAULT '',
  rq_summof    BIGINT NOT NULL DEFAULT 0,
  rq_branchid  INT NOT NULL DEFAULT 0,
  -- The file identifier while the document is current: a user sends a file once, until it is archived.
  rq_current_fileguid VARCHAR(64) AS (IF(rq_archived = 0, rq_fileguid, NULL)) PERSISTENT,
  -- The page of a list and the latest change come straight off this index.
  KEY ix_request_page (cs_id, rq_archived, rq_update, rq_id),
  KEY ix_request_fileguid (rq_fileguid),
  UNIQUE KEY ux_request_current_file (cs_id, rq_current_fileguid),
  KEY ix_request_docguid (rq_docguid),
  CONSTRAINT fk_request_customer FOREIGN KEY (cs_id) REFERENCES customer (cs_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Files of a request, each a ZIP archive with one entry: f_type 0 the document, others notices.
CREATE TABLE rq_file (
  f_id        INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  rq_id       INT NOT NULL,
  f_type      INT NOT NULL,
  f_dateof    DATETIME NOT NULL,
  dcl_postfix VARCHAR(32) NOT NULL DEFAULT '',
  f_blob      LONGBLOB NOT NULL,
  KEY ix_rq_file_request (rq_id, f_type, f_id),
  CONSTRAINT fk_rq_file_request FOREIGN KEY (rq_id) REFERENCES request (rq_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Notices not yet delivered into a user's inbox.
CREATE TABLE delivery (
  cs_id INT NOT NULL,
  f_id  INT NOT NULL,
  PRIMARY KEY (cs_id, f_id),
  CONSTRAINT fk_delivery_file FOREIGN KEY (f_id) REFERENCES rq_file (f_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Messages to one user (cs_id) or to all (cs_id NULL). msg_filter 0: shown at login;
-- 2: shown at login and before sending.
CREATE TABLE message (
  msg_id     INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cs_id      INT NULL,
  msg_filter INT NOT NULL DEFAULT 0,
  msgType    INT NOT NULL DEFAULT 0,
  msgText    TEXT NOT NULL,
  dateOn     DATETIME NOT NULL,
  dateOff    DATETIME NULL,
  KEY ix_message_customer (cs_id, msg_id)
) ENGINE=InnoDB;
