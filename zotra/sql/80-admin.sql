-- Maintenance procedures for the administrator (demo data, tests). They live in their own
-- schema, which the client account cannot reach.
CREATE DATABASE IF NOT EXISTS zotra_admin CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

DELIMITER //

-- Stores a new password of an account: a fresh salt, the current round count, no lock. Here,
-- out of the client account's reach; the password change of the settings tab calls it too.
CREATE PROCEDURE zotra_admin.store_password(p_id INT, p_pass VARCHAR(255))
BEGIN
  DECLARE v_salt CHAR(32) DEFAULT HEX(RANDOM_BYTES(16));
  DECLARE v_rounds INT DEFAULT zotra.zotra_password_rounds();
  UPDATE zotra.customer
     SET cs_salt = v_salt, cs_rounds = v_rounds, cs_hash = zotra.zotra_password_key(v_salt, p_pass, v_rounds),
         cs_failures = 0, cs_lockuntil = NULL
   WHERE cs_id = p_id;
END //

CREATE PROCEDURE zotra_admin.set_password(p_login VARCHAR(64), p_pass VARCHAR(255))
BEGIN
  DECLARE v_id INT;
  SELECT cs_id INTO v_id FROM zotra.customer WHERE cs_login = p_login;
  IF v_id IS NOT NULL THEN
    CALL zotra_admin.store_password(v_id, p_pass);
  END IF;
END //

-- Creates (or replaces) an account; returns its cs_id.
CREATE PROCEDURE zotra_admin.create_customer(p_login VARCHAR(64), p_pass VARCHAR(255), p_ep_id INT)
BEGIN
  DECLARE v_id INT;
  DELETE FROM zotra.customer WHERE cs_login = p_login;
  INSERT INTO zotra.customer (cs_login, cs_salt, cs_hash, cs_rounds, ep_id) VALUES (p_login, '', '', 0, p_ep_id);
  SET v_id = LAST_INSERT_ID();
  CALL zotra_admin.store_password(v_id, p_pass);
  SELECT v_id AS cs_id;
END //

-- Loading documents in bulk: between begin_bulk_load and rebuild_list_index, the inserts and
-- updates of this connection skip the list index, which is then made anew in one pass. Nothing
-- else may write documents meanwhile.
CREATE PROCEDURE zotra_admin.begin_bulk_load()
  INSERT IGNORE INTO zotra.list_bulk_load (conn_id) VALUES (CONNECTION_ID()) //

CREATE PROCEDURE zotra_admin.rebuild_list_index()
BEGIN
  DECLARE v_foreign_key_checks INT DEFAULT @@foreign_key_checks;
  DECLARE v_unique_checks INT DEFAULT @@unique_checks;
  DELETE FROM zotra.list_bulk_load WHERE conn_id = CONNECTION_ID();
  TRUNCATE TABLE zotra.list_count;
  INSERT INTO zotra.list_count (cs_id, rq_archived, span, bucket, n)
  SELECT cs_id, rq_archived, 1, hour_bucket, COUNT(*)
    FROM (SELECT cs_id, rq_archived, zotra.zotra_list_bucket(rq_update, 1) AS hour_bucket FROM zotra.request) r
   GROUP BY cs_id, rq_archived, hour_bucket;
  INSERT INTO zotra.list_count (cs_id, rq_archived, span, bucket, n)
  SELECT cs_id, rq_archived, 0, CAST(DATE(bucket) AS DATETIME), SUM(n)
    FROM zotra.list_count WHERE span = 1
   GROUP BY cs_id, rq_archived, DATE(bucket);
  TRUNCATE TABLE zotra.request_suffix;
  -- Into the empty table without checks, which lets InnoDB sort the rows and build the index at once.
  SET SESSION foreign_key_checks = 0, SESSION unique_checks = 0;
  INSERT INTO zotra.request_suffix (cs_id, suffix, rq_id, at)
  SELECT r.cs_id, LEFT(SUBSTRING(ELT(f.seq, r.rq_remark, r.rq_regno, r.rq_appno), p.seq), 16), r.rq_id,
         f.seq * 256 + p.seq
    FROM zotra.request r JOIN seq_1_to_3 f
    JOIN seq_1_to_255_step_3 p ON p.seq <= CHAR_LENGTH(ELT(f.seq, r.rq_remark, r.rq_regno, r.rq_appno)) - 2;
  SET SESSION foreign_key_checks = v_foreign_key_checks, SESSION unique_checks = v_unique_checks;
END //

DELIMITER ;
