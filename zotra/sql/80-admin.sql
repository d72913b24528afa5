-- Maintenance procedures for the administrator (demo data, tests). They live in their own
-- schema, which the client account cannot reach.
CREATE DATABASE IF NOT EXISTS zotra_admin CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

DELIMITER //

CREATE PROCEDURE zotra_admin.set_password(p_login VARCHAR(64), p_pass VARCHAR(255))
BEGIN
  DECLARE v_salt CHAR(32) DEFAULT HEX(RANDOM_BYTES(16));
  UPDATE zotra.customer SET cs_salt = v_salt, cs_hash = SHA2(CONCAT(v_salt, p_pass), 256)
   WHERE cs_login = p_login;
END //

-- Creates (or replaces) an account; returns its cs_id.
CREATE PROCEDURE zotra_admin.create_customer(p_login VARCHAR(64), p_pass VARCHAR(255), p_ep_id INT)
BEGIN
  DECLARE v_salt CHAR(32) DEFAULT HEX(RANDOM_BYTES(16));
  DELETE FROM zotra.customer WHERE cs_login = p_login;
  INSERT INTO zotra.customer (cs_login, cs_salt, cs_hash, ep_id)
  VALUES (p_login, v_salt, SHA2(CONCAT(v_salt, p_pass), 256), p_ep_id);
  SELECT LAST_INSERT_ID() AS cs_id;
END //

DELIMITER ;
