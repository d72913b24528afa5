-- Submission: offices, earlier uploads, the uploads themselves and the dialogs' checks.
-- Upload results: 0 done, -20 login or password wrong, -11 the kind is not permitted to the
-- user, -10 the office does not process the kind, -12 the corrected document is not found,
-- -13 its status allows no correction. Anything else wrong raises an error with a text. An upload
-- is one transaction: it is stored whole or not at all.

DELIMITER //

-- The offices that process the kind. When the document already names one of them, only that one.
CREATE PROCEDURE en2_getptolist(p_doctype VARCHAR(255), p_ptodef VARCHAR(255))
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  IF IFNULL(p_ptodef, '') <> '' AND EXISTS (SELECT 1 FROM pto_doctype WHERE doc_type = p_doctype AND pto_code = p_ptodef) THEN
    SELECT p.pto_code AS ptoCode, p.pto_name AS ptoName FROM pto p WHERE p.pto_code = p_ptodef;
  ELSE
    SELECT p.pto_code AS ptoCode, p.pto_name AS ptoName
      FROM pto_doctype d JOIN pto p ON p.pto_code = d.pto_code
     WHERE d.doc_type = p_doctype ORDER BY p.pto_code;
  END IF;
END //

CREATE PROCEDURE en_checkfileguid(p_login VARCHAR(255), p_pass VARCHAR(255), p_fileguid VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT rq_id, rq_status FROM request
   WHERE cs_id = v_id AND rq_fileguid = p_fileguid AND rq_archived = 0
   ORDER BY rq_id DESC LIMIT 1;
END //

-- 0 when the user may send the kind to the office, else the refusal code.
CREATE FUNCTION zotra_upload_check(p_cs INT, p_type VARCHAR(255), p_pto VARCHAR(255)) RETURNS INT
  READS SQL DATA
BEGIN
  IF p_cs = 0 THEN
    RETURN -20;
  END IF;
  IF IFNULL(p_type, '') = '' OR NOT EXISTS (
       SELECT 1 FROM permission
        WHERE cs_id = p_cs AND isBlocked = 0 AND dateOff >= zotra_now()
          AND FIND_IN_SET(p_type, docType) > 0) THEN
    RETURN -11;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pto_doctype WHERE doc_type = p_type AND pto_code = p_pto) THEN
    RETURN -10;
  END IF;
  RETURN 0;
END //

CREATE FUNCTION zotra_display_type(p_type VARCHAR(255)) RETURNS VARCHAR(32) DETERMINISTIC
  RETURN CASE p_type WHEN 'ЭДТТ' THEN 'ЭДТ' ELSE LEFT(p_type, 32) END //

CREATE PROCEDURE en6_sendNewDoc(p_login VARCHAR(255), p_pass VARCHAR(255), p_pto VARCHAR(255), p_fileguid VARCHAR(255),
    p_remark VARCHAR(255), p_type VARCHAR(255), p_g05 INT, p_dtguid VARCHAR(255), p_mac VARCHAR(255),
    p_ctguid VARCHAR(255), p_csguid VARCHAR(255), p_ts1guid VARCHAR(255), p_ts2guid VARCHAR(255),
    p_ptodept VARCHAR(255), p_guarantee VARCHAR(255), p_summof BIGINT, p_branchid INT, p_blob LONGBLOB,
    OUT p_result INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  DECLARE v_rq INT;
  -- The unique key on the user's current file identifiers settles two uploads of one file at once.
  DECLARE EXIT HANDLER FOR 1062
  BEGIN
    ROLLBACK;
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Документ с этим идентификатором файла уже передан; его можно только корректировать.';
  END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  SET p_result = zotra_upload_check(v_id, p_type, p_pto);
  IF p_result = 0 THEN
    IF IFNULL(LENGTH(p_blob), 0) = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Архив документа пуст.';
    END IF;
    IF IFNULL(p_fileguid, '') = '' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Не задан идентификатор файла документа.';
    END IF;
    START TRANSACTION;
    INSERT INTO request (cs_id, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_remark, rq_status, rq_type, dcl_type_new,
                         rq_update, rq_g05, rq_mac, rq_dtguid, rq_ctguid, rq_csguid, rq_ts1guid, rq_ts2guid, rq_ptodept,
                         rq_guarantee, rq_summof, rq_branchid)
    VALUES (v_id, zotra_now(), p_pto, p_fileguid, UUID(), IFNULL(p_remark, ''), 1, p_type, zotra_display_type(p_type),
            zotra_now(), IFNULL(p_g05, 0), LEFT(IFNULL(p_mac, ''), 32), IFNULL(p_dtguid, ''), IFNULL(p_ctguid, ''),
            IFNULL(p_csguid, ''), IFNULL(p_ts1guid, ''), IFNULL(p_ts2guid, ''), IFNULL(p_ptodept, ''),
            IFNULL(p_guarantee, ''), IFNULL(p_summof, 0), IFNULL(p_branchid, 0));
    SET v_rq = LAST_INSERT_ID();
    INSERT INTO rq_file (rq_id, f_type, f_dateof, f_blob) VALUES (v_rq, 0, zotra_now(), p_blob);
    COMMIT;
  END IF;
END //

CREATE PROCEDURE en6_replaceDoc(p_login VARCHAR(255), p_pass VARCHAR(255), p_pto VARCHAR(255), p_rqid INT,
    p_remark VARCHAR(255), p_type VARCHAR(255), p_g05 INT, p_dtguid VARCHAR(255),
    p_ctguid VARCHAR(255), p_csguid VARCHAR(255), p_ts1guid VARCHAR(255), p_ts2guid VARCHAR(255),
    p_ptodept VARCHAR(255), p_guarantee VARCHAR(255), p_summof BIGINT, p_branchid INT, p_blob LONGBLOB,
    OUT p_result INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  DECLARE v_status INT DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  SET p_result = zotra_upload_check(v_id, p_type, p_pto);
  IF p_result = 0 THEN
    START TRANSACTION;
    SELECT rq_status INTO v_status FROM request WHERE rq_id = p_rqid AND cs_id = v_id AND rq_archived = 0 FOR UPDATE;
    IF v_status IS NULL THEN
      SET p_result = -12;
    ELSEIF NOT FIND_IN_SET(v_status, (SELECT REPLACE(corr_status, ' ', '') FROM setup WHERE id = 1)) THEN
      SET p_result = -13;
    ELSEIF IFNULL(LENGTH(p_blob), 0) = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Архив документа пуст.';
    ELSE
      UPDATE request
         SET rq_ptoid = p_pto, rq_remark = IFNULL(p_remark, ''), rq_type = p_type, dcl_type_new = zotra_display_type(p_type),
             rq_g05 = IFNULL(p_g05, 0), rq_dtguid = IFNULL(p_dtguid, ''), rq_ctguid = IFNULL(p_ctguid, ''),
             rq_csguid = IFNULL(p_csguid, ''), rq_ts1guid = IFNULL(p_ts1guid, ''), rq_ts2guid = IFNULL(p_ts2guid, ''),
             rq_ptodept = IFNULL(p_ptodept, ''), rq_guarantee = IFNULL(p_guarantee, ''), rq_summof = IFNULL(p_summof, 0),
             rq_branchid = IFNULL(p_branchid, 0), rq_status = 1, rq_update = zotra_now()
       WHERE rq_id = p_rqid;
      INSERT INTO rq_file (rq_id, f_type, f_dateof, f_blob) VALUES (p_rqid, 0, zotra_now(), p_blob);
    END IF;
    COMMIT;
  END IF;
END //

CREATE PROCEDURE en_getIsIgnoreTransport(p_docnumber VARCHAR(255))
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT IF(EXISTS (SELECT 1 FROM ignore_transport WHERE doc_number = p_docnumber), '1', '0') AS isIgnore;
END //

CREATE PROCEDURE en_checkUnpList(p_docguid VARCHAR(255))
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT unp1, unp2, unp3, unp4, unp5, unp6 FROM request_unp WHERE rq_docguid = p_docguid;
END //

-- The server id of a registered guarantee certificate by its registration number; the client
-- variant (for users outside the operator) knows only certificates in force (status 8).
CREATE PROCEDURE en_getGuaranteeId(p_regnum VARCHAR(255))
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT rq_docguid FROM request
   WHERE rq_regno = p_regnum AND rq_type = 'ЭГС' AND IFNULL(p_regnum, '') <> '' ORDER BY rq_id DESC LIMIT 1;
END //

CREATE PROCEDURE en_getGuaranteeIdClient(p_regnum VARCHAR(255))
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT rq_docguid FROM request
   WHERE rq_regno = p_regnum AND rq_type = 'ЭГС' AND rq_status = 8 AND IFNULL(p_regnum, '') <> ''
   ORDER BY rq_id DESC LIMIT 1;
END //

-- Main declarations for the sending dialog: without a search the user's own registered
-- declarations; with a full registration number the declaration of that number, whoever sent it.
CREATE PROCEDURE e_getDTList(p_login VARCHAR(255), p_pass VARCHAR(255), p_search VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  IF v_id > 0 AND IFNULL(p_search, '') = '' THEN
    SELECT rq_dateof, rq_remark, rq_fileguid, rq_docguid, rq_regno FROM request
     WHERE cs_id = v_id AND rq_type = 'ЭГТД' AND rq_regno <> '' AND rq_archived = 0
     ORDER BY rq_update DESC LIMIT 100;
  ELSEIF v_id > 0 THEN
    SELECT rq_dateof, rq_remark, rq_fileguid, rq_docguid, rq_regno FROM request
     WHERE rq_regno = p_search AND rq_type = 'ЭГТД'
     ORDER BY rq_update DESC LIMIT 100;
  ELSE
    SELECT rq_dateof, rq_remark, rq_fileguid, rq_docguid, rq_regno FROM request WHERE FALSE;
  END IF;
END //

DELIMITER ;
