-- Session procedures: setup, statuses, login, account settings, permissions, templates.
-- Every procedure that takes a login and a password checks them first and answers
-- only about that user; a refusal is an empty answer or result 0.

DELIMITER //

-- The id of the customer whose login and password match, 0 otherwise.
CREATE FUNCTION zotra_auth(p_login VARCHAR(255), p_pass VARCHAR(255)) RETURNS INT
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT 0;
  SELECT cs_id INTO v_id FROM customer
   WHERE cs_login = p_login AND cs_hash = SHA2(CONCAT(cs_salt, p_pass), 256)
   LIMIT 1;
  RETURN IFNULL(v_id, 0);
END //

CREATE PROCEDURE en_getSetup()
  READS SQL DATA
BEGIN
  SELECT min_version, curr_version, update_url, certmanual_url, cru_phones,
         warningPeriod, corr_status, cert_root_blob
    FROM setup WHERE id = 1;
END //

CREATE PROCEDURE en_getvorlentstatuses()
  READS SQL DATA
BEGIN
  SELECT st_type, st_id, st_name, st_msgType, st_fileType
    FROM vorlent_status ORDER BY st_type, st_id;
END //

CREATE PROCEDURE en_authorize_3(p_login VARCHAR(255), p_pass VARCHAR(255), p_version VARCHAR(255),
                                p_mac VARCHAR(255), p_winuser VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  IF v_id > 0 THEN
    UPDATE customer
       SET cs_lastversion = LEFT(IFNULL(p_version, ''), 20), cs_lastmac = LEFT(IFNULL(p_mac, ''), 32),
           cs_lastwinuser = LEFT(IFNULL(p_winuser, ''), 64), cs_lastlogin = NOW()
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
  DECLARE v_salt CHAR(32) DEFAULT HEX(RANDOM_BYTES(16));
  SET p_result = 0;
  -- The settings tab asks for 6 to 32 characters; the server holds to the same.
  IF v_id > 0 AND CHAR_LENGTH(p_new) BETWEEN 6 AND 32 THEN
    UPDATE customer SET cs_salt = v_salt, cs_hash = SHA2(CONCAT(v_salt, p_new), 256) WHERE cs_id = v_id;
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
  SELECT ca_id AS id, unp FROM customer_agent ORDER BY ca_id;
END //

CREATE PROCEDURE en_getMsgTemplates()
  READS SQL DATA
BEGIN
  SELECT id, messageText, headerText FROM msg_template ORDER BY id;
END //

DELIMITER ;
