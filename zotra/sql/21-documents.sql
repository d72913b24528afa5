-- Document lists, files, messages and the inbox delivery. Every answer is limited to the
-- documents of the user whose login and password were given.

DELIMITER //

-- A search pattern that is nothing but '%' matches everything; the page then comes straight
-- off the index without looking at the texts.
CREATE FUNCTION zotra_matches_all(p_pattern VARCHAR(255)) RETURNS TINYINT DETERMINISTIC
  RETURN IFNULL(p_pattern, '') = '' OR TRIM(BOTH '%' FROM p_pattern) = '' //

-- The longest run of plain characters of a search pattern (between the wildcards '%' and '_'),
-- cut to 16 characters: every number the pattern matches holds it. NULL when that run is shorter
-- than five characters or the pattern uses the escape character; such a search reads the rows.
CREATE FUNCTION zotra_search_run(p_pattern VARCHAR(255)) RETURNS VARCHAR(16) DETERMINISTIC
BEGIN
  DECLARE v_length INT DEFAULT CHAR_LENGTH(p_pattern);
  DECLARE v_pos INT DEFAULT 1;
  DECLARE v_start INT DEFAULT 1;
  DECLARE v_best VARCHAR(255) DEFAULT '';
  DECLARE v_char VARCHAR(1);
  IF p_pattern IS NULL OR LOCATE('\\', p_pattern) > 0 THEN
    RETURN NULL;
  END IF;
  WHILE v_pos <= v_length + 1 DO
    SET v_char = SUBSTRING(p_pattern, v_pos, 1);
    IF v_pos > v_length OR v_char = '%' OR v_char = '_' THEN
      IF v_pos - v_start > CHAR_LENGTH(v_best) THEN
        SET v_best = SUBSTRING(p_pattern, v_start, v_pos - v_start);
      END IF;
      SET v_start = v_pos + 1;
    END IF;
    SET v_pos = v_pos + 1;
  END WHILE;
  RETURN IF(CHAR_LENGTH(v_best) >= 5, LEFT(v_best, 16), NULL);
END //

-- The bucket of span p_span from p_from up to p_to (latest first; NULL: no limit) that holds row
-- p_skip (from 0) of those buckets' rows, and how many rows come before it; NULL when they hold
-- fewer rows.
CREATE PROCEDURE zotra_list_bucket_of(p_id INT, p_archived TINYINT, p_span TINYINT, p_from DATETIME,
                                      p_to DATETIME, p_skip INT, OUT p_bucket DATETIME, OUT p_above INT)
  READS SQL DATA
BEGIN
  SET p_bucket = NULL, p_above = 0;
  SELECT bucket, total - n INTO p_bucket, p_above
    FROM (SELECT bucket, n, SUM(n) OVER (ORDER BY bucket DESC) AS total
            FROM list_count
           WHERE cs_id = p_id AND rq_archived = p_archived AND span = p_span
             AND (p_from IS NULL OR bucket >= p_from) AND (p_to IS NULL OR bucket < p_to)) b
   WHERE total > p_skip
   ORDER BY bucket DESC LIMIT 1;
END //

-- Where row p_skip of a list stands: it is row p_offset of the rows changed before p_before.
CREATE PROCEDURE zotra_list_position(p_id INT, p_archived TINYINT, p_skip INT,
                                     OUT p_before DATETIME(3), OUT p_offset INT)
  READS SQL DATA
BEGIN
  DECLARE v_day DATETIME;
  DECLARE v_hour DATETIME;
  DECLARE v_above_day INT;
  DECLARE v_above_hour INT;
  CALL zotra_list_bucket_of(p_id, p_archived, 0, NULL, NULL, p_skip, v_day, v_above_day);
  IF v_day IS NULL THEN
    -- Past the end: no row is older than the oldest day.
    SELECT MIN(bucket) INTO p_before FROM list_count
     WHERE cs_id = p_id AND rq_archived = p_archived AND span = 0 AND n > 0;
    SET p_offset = p_skip;
  ELSE
    CALL zotra_list_bucket_of(p_id, p_archived, 1, v_day, v_day + INTERVAL 1 DAY, p_skip - v_above_day,
                              v_hour, v_above_hour);
    SET p_before = IFNULL(v_hour + INTERVAL 1 HOUR, v_day + INTERVAL 1 DAY);
    SET p_offset = p_skip - v_above_day - v_above_hour;
  END IF;
END //

-- One page (50 rows) of the user's current (p_archived 0, the columns of en3_getrqlist) or
-- archived (1, those of en2_getarchive) documents, latest change first. Rows that are stepped over
-- are read off the page index alone; a search with a run of five or more plain characters that
-- few documents hold reads only those documents; any other search reads the rows in page order.
-- The statement is put together from the fixed texts below only, chosen by p_archived and the
-- kind of search, and every value goes in bound: a prepared statement, so that each execution is
-- planned with its values, as the index ranges need.
CREATE PROCEDURE zotra_list_page(p_id INT, p_archived TINYINT, p_search VARCHAR(255), p_skip INT)
  READS SQL DATA
BEGIN
  DECLARE v_skip INT DEFAULT GREATEST(IFNULL(p_skip, 0), 0);
  DECLARE v_all TINYINT DEFAULT zotra_matches_all(p_search);
  DECLARE v_run VARCHAR(16) DEFAULT IF(v_all, NULL, zotra_search_run(p_search));
  DECLARE v_run1 VARCHAR(20) DEFAULT CONCAT(v_run, '%');
  DECLARE v_run2 VARCHAR(20) DEFAULT CONCAT(SUBSTRING(v_run, 2), '%');
  DECLARE v_run3 VARCHAR(20) DEFAULT CONCAT(SUBSTRING(v_run, 3), '%');
  DECLARE v_few_hits TINYINT DEFAULT 0;
  DECLARE v_before DATETIME(3) DEFAULT NULL;
  DECLARE v_offset INT DEFAULT v_skip;
  DECLARE v_columns TEXT;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  CASE p_archived
    WHEN 0 THEN
      SET v_columns = 'SELECT r.rq_id, r.rq_dateof, r.rq_ptoid, r.rq_fileguid, r.rq_docguid, r.rq_remark, r.rq_regno,'
                      ' r.rq_appno, r.rq_status, r.dcl_type_new, r.rq_update, r.rq_g05, r.rq_datereg, r.rq_dateapp,'
                      ' r.rq_lnp, r.rq_type';
    WHEN 1 THEN
      SET v_columns = 'SELECT r.rq_id, r.rq_dateof, r.rq_ptoid, r.rq_fileguid, r.rq_docguid, r.rq_remark, r.rq_regno,'
                      ' r.rq_appno, r.rq_status, r.dcl_type_new, r.rq_update, r.rq_g05';
  END CASE;
  -- The counts and the rows come from one snapshot.
  START TRANSACTION READ ONLY;
  IF v_all AND v_skip >= 1000 THEN
    CALL zotra_list_position(p_id, p_archived, v_skip, v_before, v_offset);
  END IF;
  IF v_run IS NOT NULL THEN
    -- The run starts a stored tail at one of its first three characters.
    SET v_few_hits = (SELECT COUNT(*) < 5000
                        FROM (SELECT 1 FROM request_suffix
                               WHERE cs_id = p_id
                                 AND (suffix LIKE v_run1 COLLATE utf8mb4_general_nopad_ci
                                      OR suffix LIKE v_run2 COLLATE utf8mb4_general_nopad_ci
                                      OR suffix LIKE v_run3 COLLATE utf8mb4_general_nopad_ci)
                               LIMIT 5000) h);
  END IF;
  IF v_all THEN
    -- Without a limit in time every row is older than the end of time.
    PREPARE zotra_list_statement FROM CONCAT(v_columns,
      ' FROM request r JOIN (SELECT q.rq_id FROM request q'
      ' WHERE q.cs_id = ? AND q.rq_archived = ? AND q.rq_update < ?'
      ' ORDER BY q.rq_update DESC, q.rq_id DESC LIMIT 50 OFFSET ?) p ON p.rq_id = r.rq_id'
      ' ORDER BY r.rq_update DESC, r.rq_id DESC');
    EXECUTE zotra_list_statement USING p_id, p_archived, IFNULL(v_before, TIMESTAMP '9999-12-31 23:59:59.999'), v_offset;
  ELSEIF v_few_hits THEN
    PREPARE zotra_list_statement FROM CONCAT(v_columns,
      ' FROM request r JOIN (SELECT q.rq_id FROM (SELECT DISTINCT rq_id FROM request_suffix WHERE cs_id = ?'
      ' AND (suffix LIKE ? COLLATE utf8mb4_general_nopad_ci OR suffix LIKE ? COLLATE utf8mb4_general_nopad_ci'
      ' OR suffix LIKE ? COLLATE utf8mb4_general_nopad_ci)) c STRAIGHT_JOIN request q ON q.rq_id = c.rq_id'
      ' WHERE q.cs_id = ? AND q.rq_archived = ?'
      ' AND (q.rq_remark LIKE ? OR q.rq_regno LIKE ? OR q.rq_appno LIKE ?)'
      ' ORDER BY q.rq_update DESC, q.rq_id DESC LIMIT 50 OFFSET ?) p ON p.rq_id = r.rq_id'
      ' ORDER BY r.rq_update DESC, r.rq_id DESC');
    EXECUTE zotra_list_statement USING p_id, v_run1, v_run2, v_run3, p_id, p_archived, p_search, p_search, p_search,
                                       v_offset;
  ELSE
    PREPARE zotra_list_statement FROM CONCAT(v_columns,
      ' FROM request r JOIN (SELECT q.rq_id FROM request q'
      ' WHERE q.cs_id = ? AND q.rq_archived = ?'
      ' AND (q.rq_remark LIKE ? OR q.rq_regno LIKE ? OR q.rq_appno LIKE ?)'
      ' ORDER BY q.rq_update DESC, q.rq_id DESC LIMIT 50 OFFSET ?) p ON p.rq_id = r.rq_id'
      ' ORDER BY r.rq_update DESC, r.rq_id DESC');
    EXECUTE zotra_list_statement USING p_id, p_archived, p_search, p_search, p_search, v_offset;
  END IF;
  DEALLOCATE PREPARE zotra_list_statement;
  COMMIT;
END //

CREATE PROCEDURE en3_getrqlist(p_login VARCHAR(255), p_pass VARCHAR(255), p_search VARCHAR(255), p_skip INT)
  READS SQL DATA
  CALL zotra_list_page(zotra_auth(p_login, p_pass), 0, p_search, p_skip) //

CREATE PROCEDURE en2_getarchive(p_login VARCHAR(255), p_pass VARCHAR(255), p_search VARCHAR(255), p_skip INT)
  READS SQL DATA
  CALL zotra_list_page(zotra_auth(p_login, p_pass), 1, p_search, p_skip) //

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
  CALL zotra_outside_caller_transaction();
  SELECT f_blob FROM rq_file WHERE f_id = p_fid AND f_type = 8;
END //

-- The newest file of the request whose type is one of p_types ("-3-27-").
CREATE PROCEDURE en_getMaxFileId(p_rqid INT, p_types VARCHAR(255))
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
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
     AND dateOn <= zotra_now() AND (dateOff IS NULL OR dateOff > zotra_now())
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
