-- Revocation of a registered document and rerouting of a preliminary information to another
-- office. Results as for the uploads: 0 done, -20 login or password wrong, -12 no such
-- document of the user, -13 its status or kind does not allow it, -10 the office does not
-- process preliminary information. Each is one transaction.

DELIMITER //

-- Status and server id of a document by its record id (the revocation checks the status first).
CREATE PROCEDURE e_getRQInfo(p_rqid INT)
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT rq_status, rq_docguid FROM request WHERE rq_id = p_rqid;
END //

-- The signed revocation request is kept as file type 23; the document waits in status 16.
CREATE PROCEDURE en2_revokeDoc(p_login VARCHAR(255), p_pass VARCHAR(255), p_rqid INT, p_blob LONGBLOB, OUT p_result INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  DECLARE v_status INT DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  IF v_id = 0 THEN
    SET p_result = -20;
  ELSE
    START TRANSACTION;
    SELECT rq_status INTO v_status FROM request WHERE rq_id = p_rqid AND cs_id = v_id AND rq_archived = 0 FOR UPDATE;
    IF v_status IS NULL THEN
      SET p_result = -12;
    ELSEIF v_status <> 3 THEN
      SET p_result = -13;
    ELSEIF IFNULL(LENGTH(p_blob), 0) = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Архив запроса на отзыв пуст.';
    ELSE
      INSERT INTO rq_file (rq_id, f_type, f_dateof, f_blob) VALUES (p_rqid, 23, zotra_now(), p_blob);
      UPDATE request SET rq_status = 16, rq_update = zotra_now() WHERE rq_id = p_rqid;
      SET p_result = 0;
    END IF;
    COMMIT;
  END IF;
END //

-- The stored preliminary information (its newest file 0) of the user's document.
CREATE PROCEDURE en2_getEpiBlob(p_login VARCHAR(255), p_pass VARCHAR(255), p_rqid INT)
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT f.f_blob FROM rq_file f JOIN request r ON r.rq_id = f.rq_id
   WHERE r.rq_id = p_rqid AND r.cs_id = v_id AND f.f_type = 0
   ORDER BY f.f_id DESC LIMIT 1;
END //

CREATE PROCEDURE en2_updateEpi(p_login VARCHAR(255), p_pass VARCHAR(255), p_pto VARCHAR(255), p_rqid INT,
                               p_blob LONGBLOB, OUT p_result INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  DECLARE v_type VARCHAR(16) DEFAULT NULL;
  DECLARE v_status INT DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  IF v_id = 0 THEN
    SET p_result = -20;
  ELSE
    START TRANSACTION;
    SELECT rq_type, rq_status INTO v_type, v_status FROM request
     WHERE rq_id = p_rqid AND cs_id = v_id AND rq_archived = 0 FOR UPDATE;
    IF v_type IS NULL THEN
      SET p_result = -12;
    ELSEIF v_type <> 'ЭПИ' OR v_status NOT IN (3, 5, 8) THEN
      SET p_result = -13;
    ELSEIF NOT EXISTS (SELECT 1 FROM pto_doctype WHERE doc_type = 'ЭПИ' AND pto_code = p_pto) THEN
      SET p_result = -10;
    ELSEIF IFNULL(LENGTH(p_blob), 0) = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Архив документа пуст.';
    ELSE
      INSERT INTO rq_file (rq_id, f_type, f_dateof, f_blob) VALUES (p_rqid, 0, zotra_now(), p_blob);
      UPDATE request SET rq_ptoid = p_pto, rq_status = 1, rq_update = zotra_now() WHERE rq_id = p_rqid;
      SET p_result = 0;
    END IF;
    COMMIT;
  END IF;
END //

DELIMITER ;
