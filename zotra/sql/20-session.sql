-- Session procedures: setup, statuses, login, account settings, permissions, templates.
-- Every procedure that takes a login and a password checks them first and answers
-- only about that user; a refusal is an empty answer or result 0.

DELIMITER //

-- The time now by the server's clock. A caller may set its session's timestamp and time zone,
-- which NOW() follows: SYSDATE() ignores the timestamp, and the session's zone is taken back to
-- the server's. Every time a caller's call compares or stores comes from here.
CREATE FUNCTION zotra_now() RETURNS DATETIME(3) NOT DETERMINISTIC NO SQL
  RETURN CONVERT_TZ(SYSDATE(3), @@session.time_zone, @@global.time_zone) //

-- The client account's procedures refuse a call made inside a transaction of the caller's own
-- (autocommit off, or one begun): in it the caller could roll back the failures it counted against
-- a password, and keep what the call read (under SERIALIZABLE even plain reads lock) locked
-- against the other users. Each calls this before it reads anything.
CREATE PROCEDURE zotra_outside_caller_transaction()
  NO SQL
BEGIN
  IF @@session.autocommit = 0 OR @@session.in_transaction = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Вызов внутри транзакции не принимается.';
  END IF;
END //

-- Rounds of SHA-256 in a password key made now; each account keeps the count its key was made with.
-- A right password at login costs one derivation per connection (about ten milliseconds here).
CREATE FUNCTION zotra_password_rounds() RETURNS INT DETERMINISTIC
  RETURN 2000 //

-- The stored form of a password: SHA-256 iterated p_rounds times over the salt and the password, in hex.
CREATE FUNCTION zotra_password_key(p_salt VARCHAR(64), p_pass VARCHAR(255), p_rounds INT) RETURNS CHAR(64)
  DETERMINISTIC
BEGIN
  DECLARE v_key BINARY(32) DEFAULT UNHEX(SHA2(CONCAT(p_salt, p_pass), 256));
  DECLARE v_round INT DEFAULT 1;
  WHILE v_round < p_rounds DO
    SET v_key = UNHEX(SHA2(CONCAT(v_key, p_salt, p_pass), 256));
    SET v_round = v_round + 1;
  END WHILE;
  RETURN LOWER(HEX(v_key));
END //

-- The id of the customer whose login and password match, blocked or not; 0 otherwise.
-- A connection that already proved this password skips the derivation. Five failures in a row
-- lock the check of the account for 1 s, doubling with every further failure up to 5 min; while
-- locked every password is refused unchecked, except on a connection that proved it before.
-- Any success ends the row of failures.
CREATE FUNCTION zotra_authenticate(p_login VARCHAR(255), p_pass VARCHAR(255)) RETURNS INT
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT 0;
  DECLARE v_salt CHAR(32);
  DECLARE v_hash CHAR(64);
  DECLARE v_rounds INT;
  DECLARE v_lock DATETIME(3);
  DECLARE v_failures INT;
  DECLARE v_check_salt BINARY(16);
  CALL zotra_outside_caller_transaction();
  IF p_login IS NULL OR p_pass IS NULL THEN
    RETURN 0;
  END IF;
  SELECT cs_id, cs_salt, cs_hash, cs_rounds, cs_lockuntil, cs_failures
    INTO v_id, v_salt, v_hash, v_rounds, v_lock, v_failures
    FROM customer WHERE cs_login = p_login;
  IF IFNULL(v_id, 0) = 0 THEN
    -- An unknown login takes as long as a wrong password.
    SET v_hash = zotra_password_key('', p_pass, zotra_password_rounds());
    RETURN 0;
  END IF;
  IF EXISTS (SELECT 1 FROM auth_session
              WHERE conn_id = CONNECTION_ID() AND cs_id = v_id AND cs_hash = v_hash
                AND check_hash = UNHEX(SHA2(CONCAT(check_salt, p_pass), 256))) THEN
    IF v_failures > 0 THEN
      UPDATE customer SET cs_failures = 0, cs_lockuntil = NULL WHERE cs_id = v_id;
    END IF;
    RETURN v_id;
  END IF;
  IF v_lock IS NOT NULL AND v_lock > zotra_now() THEN
    RETURN 0;
  END IF;
  IF zotra_password_key(v_salt, p_pass, v_rounds) <> v_hash THEN
    -- Assignments run left to right: the lock sees the new count.
    UPDATE customer
       SET cs_failures = cs_failures + 1,
           cs_lockuntil = IF(cs_failures >= 5,
                             zotra_now() + INTERVAL LEAST(POW(2, LEAST(cs_failures - 5, 9)), 300) SECOND, NULL)
     WHERE cs_id = v_id;
    RETURN 0;
  END IF;
  IF v_failures > 0 THEN
    UPDATE customer SET cs_failures = 0, cs_lockuntil = NULL WHERE cs_id = v_id;
  END IF;
  DELETE FROM auth_session WHERE created < zotra_now() - INTERVAL 1 DAY;
  SET v_check_salt = RANDOM_BYTES(16);
  REPLACE INTO auth_session (conn_id, cs_id, cs_hash, check_salt, check_hash, created)
  VALUES (CONNECTION_ID(), v_id, v_hash, v_check_salt, UNHEX(SHA2(CONCAT(v_check_salt, p_pass), 256)), zotra_now());
  RETURN v_id;
END //

-- The id of the customer whose login and password match and who is not blocked, 0 otherwise.
-- Every procedure checks its caller with it; only the login itself (en_authorize_3) answers a
-- blocked user, so that the client can tell why.
CREATE FUNCTION zotra_auth(p_login VARCHAR(255), p_pass VARCHAR(255)) RETURNS INT
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_authenticate(p_login, p_pass);
  IF v_id > 0 AND EXISTS (SELECT 1 FROM customer WHERE cs_id = v_id AND cs_ban = 0) THEN
    RETURN v_id;
  END IF;
  RETURN 0;
END //

CREATE PROCEDURE en_getSetup()
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT min_version, curr_version, update_url, certmanual_url, cru_phones,
         warningPeriod, corr_status, cert_root_blob
    FROM setup WHERE id = 1;
END //

CREATE PROCEDURE en_getvorlentstatuses()
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT st_type, st_id, st_name, st_msgType, st_fileType
    FROM vorlent_status ORDER BY st_type, st_id;
END //

CREATE PROCEDURE en_authorize_3(p_login VARCHAR(255), p_pass VARCHAR(255), p_version VARCHAR(255),
                                p_mac VARCHAR(255), p_winuser VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_authenticate(p_login, p_pass);
  IF v_id > 0 THEN
    UPDATE customer
       SET cs_lastversion = LEFT(IFNULL(p_version, ''), 20), cs_lastmac = LEFT(IFNULL(p_mac, ''), 32),
           cs_lastwinuser = LEFT(IFNULL(p_winuser, ''), 64), cs_lastlogin = zotra_now()
     WHERE cs_id = v_id;
  END IF;
  SELECT e.ep_id, c.cs_id, c.cs_ban, c.cs_ptodef, c.cs_ptodefEk, c.cs_restr, c.cs_keyserial,
         e.ep_doctypes, c.cs_auto, e.ep_epikey, c.cs_features, c.cs_lastmsg, e.ep_unp
    FROM customer c JOIN enterprise e ON e.ep_id = c.ep_id
   WHERE c.cs_id = v_id;
END //

CREATE PROCEDURE ed_changepass(p_login VARCHAR(255), p_old VARCHAR(255), p_new VARCHAR(255), OUT p_result INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_old);
  SET p_result = 0;
  -- The settings tab asks for 6 to 32 characters; the server holds to the same.
  IF v_id > 0 AND CHAR_LENGTH(p_new) BETWEEN 6 AND 32 THEN
    CALL zotra_admin.store_password(v_id, p_new);
    SET p_result = 1;
  END IF;
END //

CREATE PROCEDURE en2_changeptodef(p_login VARCHAR(255), p_pass VARCHAR(255), p_ptodef VARCHAR(255),
                                  p_ptodefEk VARCHAR(255), OUT p_result INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SET p_result = 0;
  IF v_id > 0 AND CHAR_LENGTH(IFNULL(p_ptodef, '')) <= 5 AND CHAR_LENGTH(IFNULL(p_ptodefEk, '')) <= 5 THEN
    UPDATE customer SET cs_ptodef = IFNULL(p_ptodef, ''), cs_ptodefEk = IFNULL(p_ptodefEk, '')
     WHERE cs_id = v_id;
    SET p_result = 1;
  END IF;
END //

CREATE PROCEDURE en_getAllPermissions(p_login VARCHAR(255), p_pass VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT docType, subType, contractNum, dateOff, isBlocked, warningOff
    FROM permission WHERE cs_id = v_id ORDER BY pm_id;
END //

CREATE PROCEDURE en_getCustomerAgent()
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT ca_id AS id, unp FROM customer_agent ORDER BY ca_id;
END //

CREATE PROCEDURE en_getMsgTemplates()
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT id, messageText, headerText FROM msg_template ORDER BY id;
END //

DELIMITER ;
