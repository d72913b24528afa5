-- Document lists, files, messages and the inbox delivery. Every answer is limited to the
-- documents of the user whose login and password were given.

DELIMITER //

-- A search pattern that is nothing but '%' matches everything; the page then comes straight
-- off the index without looking at the texts.
CREATE FUNCTION zotra_matches_all(p_pattern VARCHAR(255)) RETURNS TINYINT DETERMINISTIC
  RETURN IFNULL(p_pattern, '') = '' OR TRIM(BOTH '%' FROM p_pattern) = '' //

CREATE PROCEDURE en3_getrqlist(p_login VARCHAR(255), p_pass VARCHAR(255), p_search VARCHAR(255), p_skip INT)
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  DECLARE v_all TINYINT DEFAULT zotra_matches_all(p_search);
  DECLARE v_skip INT DEFAULT GREATEST(IFNULL(p_skip, 0), 0);
  SELECT rq_id, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_remark, rq_regno, rq_appno, rq_status,
         dcl_type_new, rq_update, rq_g05, rq_datereg, rq_dateapp, rq_lnp, rq_type
    FROM request
   WHERE cs_id = v_id AND rq_archived = 0
     AND (v_all OR rq_remark LIKE p_search OR rq_regno LIKE p_search OR rq_appno LIKE p_search)
   ORDER BY rq_update DESC, rq_id DESC
   LIMIT 50 OFFSET v_skip;
END //

CREATE PROCEDURE en2_getarchive(p_login VARCHAR(255), p_pass VARCHAR(255), p_search VARCHAR(255), p_skip INT)
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  DECLARE v_all TINYINT DEFAULT zotra_matches_all(p_search);
  DECLARE v_skip INT DEFAULT GREATEST(IFNULL(p_skip, 0), 0);
  SELECT rq_id, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_remark, rq_regno, rq_appno, rq_status,
         dcl_type_new, rq_update, rq_g05
    FROM request
   WHERE cs_id = v_id AND rq_archived = 1
     AND (v_all OR rq_remark LIKE p_search OR rq_regno LIKE p_search OR rq_appno LIKE p_search)
   ORDER BY rq_update DESC, rq_id DESC
   LIMIT 50 OFFSET v_skip;
END //

CREATE PROCEDURE en_updmax(p_login VARCHAR(255), p_pass VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT rq_update, rq_id, rq_status, rq_remark, rq_type
    FROM request WHERE cs_id = v_id AND rq_archived = 0
   ORDER BY rq_update DESC, rq_id DESC LIMIT 1;
END //

CREATE PROCEDURE zotra_user_file(p_login VARCHAR(255), p_pass VARCHAR(255), p_fid INT, p_archived TINYINT)
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  -- A notice still waiting for the user's inbox is given from the current files even when
  -- its document went to the archive meanwhile: e1_getUVfiles lists it, so it must arrive.
  SELECT f.f_blob
    FROM rq_file f JOIN request r ON r.rq_id = f.rq_id
   WHERE f.f_id = p_fid AND r.cs_id = v_id
     AND (r.rq_archived = p_archived
          OR (p_archived = 0 AND EXISTS (SELECT 1 FROM delivery d WHERE d.cs_id = v_id AND d.f_id = f.f_id)));
END //

CREATE PROCEDURE e_getfile(p_login VARCHAR(255), p_pass VARCHAR(255), p_fid INT)
  READS SQL DATA
  CALL zotra_user_file(p_login, p_pass, p_fid, 0) //

CREATE PROCEDURE e_getArchiveFile(p_login VARCHAR(255), p_pass VARCHAR(255), p_fid INT)
  READS SQL DATA
  CALL zotra_user_file(p_login, p_pass, p_fid, 1) //

-- The vehicle search shows release permissions of any user: only permission notices are given.
CREATE PROCEDURE e_getArchiveFileALLUser_v2(p_fid INT)
  READS SQL DATA
BEGIN
  SELECT f_blob FROM rq_file WHERE f_id = p_fid AND f_type = 8;
END //

-- The newest file of the request whose type is one of p_types ("-3-27-").
CREATE PROCEDURE en_getMaxFileId(p_rqid INT, p_types VARCHAR(255))
  READS SQL DATA
BEGIN
  SELECT f_id, f_type FROM rq_file
   WHERE rq_id = p_rqid AND LOCATE(CONCAT('-', f_type, '-'), IFNULL(p_types, '')) > 0
   ORDER BY f_id DESC LIMIT 1;
END //

CREATE PROCEDURE zotra_user_file_list(p_login VARCHAR(255), p_pass VARCHAR(255), p_rqid INT, p_archived TINYINT)
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT f.f_id, f.f_type, f.f_dateof, f.dcl_postfix
    FROM rq_file f JOIN request r ON r.rq_id = f.rq_id
   WHERE f.rq_id = p_rqid AND r.cs_id = v_id AND r.rq_archived = p_archived
   ORDER BY f.f_id;
END //

CREATE PROCEDURE e_getFilesList(p_login VARCHAR(255), p_pass VARCHAR(255), p_rqid INT)
  READS SQL DATA
  CALL zotra_user_file_list(p_login, p_pass, p_rqid, 0) //

CREATE PROCEDURE e_getArchiveFileList(p_login VARCHAR(255), p_pass VARCHAR(255), p_rqid INT)
  READS SQL DATA
  CALL zotra_user_file_list(p_login, p_pass, p_rqid, 1) //

CREATE PROCEDURE en_getMessages(p_login VARCHAR(255), p_pass VARCHAR(255), p_filter INT, p_last INT)
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT msg_id AS id, msgType, msgText, dateOn
    FROM message
   WHERE v_id > 0 AND (cs_id = v_id OR cs_id IS NULL)
     AND (IFNULL(p_filter, 0) = 0 OR msg_filter = p_filter)
     AND msg_id > IFNULL(p_last, 0)
     AND dateOn <= NOW() AND (dateOff IS NULL OR dateOff > NOW())
   ORDER BY dateOn, msg_id;
END //

CREATE PROCEDURE en_checkCertDateOff(p_login VARCHAR(255), p_pass VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT cs_certdateoff FROM customer WHERE cs_id = v_id AND cs_certdateoff IS NOT NULL;
END //

CREATE PROCEDURE e1_getUVfiles(p_login VARCHAR(255), p_pass VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT d.f_id AS F_ID, r.rq_fileguid AS RQ_FILEGUID
    FROM delivery d JOIN rq_file f ON f.f_id = d.f_id JOIN request r ON r.rq_id = f.rq_id
   WHERE d.cs_id = v_id AND r.cs_id = v_id
   ORDER BY d.f_id LIMIT 50;
END //

CREATE PROCEDURE e1_setUVfiles(p_login VARCHAR(255), p_pass VARCHAR(255), p_last INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  DELETE FROM delivery WHERE cs_id = v_id AND f_id <= p_last;
END //

DELIMITER ;
