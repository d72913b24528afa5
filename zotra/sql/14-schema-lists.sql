-- What keeps a page far down a big list and the number search quick. Both tables are derived
-- from request: its triggers (25-list-index.sql) keep them in step, in the same transaction as
-- the change, and zotra_admin.rebuild_list_index makes them anew.

-- How many documents of a user's current (rq_archived 0) or archived list changed last in each
-- day (span 0) and each hour (span 1): the place of row N of a list is found by adding these up
-- instead of stepping over every row before it.
CREATE TABLE list_count (
  cs_id       INT NOT NULL,
  rq_archived TINYINT NOT NULL,
  span        TINYINT NOT NULL,
  bucket      DATETIME NOT NULL,
  n           INT NOT NULL,
  PRIMARY KEY (cs_id, rq_archived, span, bucket),
  CONSTRAINT fk_list_count_customer FOREIGN KEY (cs_id) REFERENCES customer (cs_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Tails of the searched numbers (rq_remark, rq_regno, rq_appno) of a document, cut to 16
-- characters: those that start at characters 1, 4, 7, ... and are three or more characters long
-- (at: the number, 1 to 3, times 256 plus the place). A number that holds a text of five or more
-- characters has a tail starting within the text's first three characters, so the documents that
-- may match a search come off three ranges of the key. No padding in the comparison: "abc" and
-- "abc " are different tails.
CREATE TABLE request_suffix (
  cs_id  INT NOT NULL,
  suffix VARCHAR(16) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_nopad_ci NOT NULL,
  rq_id  INT NOT NULL,
  at     SMALLINT NOT NULL,
  PRIMARY KEY (cs_id, suffix, rq_id, at),
  CONSTRAINT fk_request_suffix_customer FOREIGN KEY (cs_id) REFERENCES customer (cs_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Connections of the administrator loading documents in bulk: the triggers leave both tables
-- alone for them, and zotra_admin.rebuild_list_index makes them afterwards.
CREATE TABLE list_bulk_load (
  conn_id BIGINT UNSIGNED NOT NULL PRIMARY KEY
) ENGINE=MEMORY;
