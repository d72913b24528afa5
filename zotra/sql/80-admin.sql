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

DELIMITER ;
