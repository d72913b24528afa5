-- Triggers that keep list_count and request_suffix (14-schema-lists.sql) in step with request.
-- Documents are never deleted one by one; a customer's documents go with the customer, and so do
-- their rows in both tables (foreign keys), which is why the delete trigger is a safety net only.

DELIMITER //

-- The buckets a change time counts in: its day (span 0) and its hour (span 1).
CREATE FUNCTION zotra_list_bucket(p_time DATETIME(3), p_span TINYINT) RETURNS DATETIME DETERMINISTIC
  RETURN IF(p_span = 0, CAST(DATE(p_time) AS DATETIME),
            CAST(DATE(p_time) AS DATETIME) + INTERVAL HOUR(p_time) HOUR) //

CREATE PROCEDURE zotra_list_count_add(p_cs INT, p_archived TINYINT, p_time DATETIME(3), p_delta INT)
  MODIFIES SQL DATA
BEGIN
  INSERT INTO list_count (cs_id, rq_archived, span, bucket, n)
  VALUES (p_cs, p_archived, 0, zotra_list_bucket(p_time, 0), p_delta),
         (p_cs, p_archived, 1, zotra_list_bucket(p_time, 1), p_delta)
  ON DUPLICATE KEY UPDATE n = n + p_delta;
END //

-- Adds (p_add 1) or removes (0) the tails of the three searched numbers of a document.
CREATE PROCEDURE zotra_request_suffixes(p_cs INT, p_rq INT, p_remark VARCHAR(255), p_regno VARCHAR(255),
                                        p_appno VARCHAR(255), p_add TINYINT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_field INT DEFAULT 1;
  DECLARE v_text VARCHAR(255);
  DECLARE v_pos INT;
  WHILE v_field <= 3 DO
    SET v_text = ELT(v_field, p_remark, p_regno, p_appno);
    SET v_pos = 1;
    WHILE v_pos <= CHAR_LENGTH(v_text) - 2 DO
      IF p_add THEN
        INSERT INTO request_suffix (cs_id, suffix, rq_id, at)
        VALUES (p_cs, LEFT(SUBSTRING(v_text, v_pos), 16), p_rq, v_field * 256 + v_pos);
      ELSE
        DELETE FROM request_suffix
         WHERE cs_id = p_cs AND suffix = LEFT(SUBSTRING(v_text, v_pos), 16) COLLATE utf8mb4_general_nopad_ci
           AND rq_id = p_rq
           AND at = v_field * 256 + v_pos;
      END IF;
      SET v_pos = v_pos + 3;
    END WHILE;
    SET v_field = v_field + 1;
  END WHILE;
END //

-- True while the administrator's bulk load runs on this connection.
CREATE FUNCTION zotra_list_bulk_loading() RETURNS TINYINT READS SQL DATA
  RETURN EXISTS (SELECT 1 FROM list_bulk_load WHERE conn_id = CONNECTION_ID()) //

CREATE TRIGGER request_list_insert AFTER INSERT ON request FOR EACH ROW
BEGIN
  IF NOT zotra_list_bulk_loading() THEN
    CALL zotra_list_count_add(NEW.cs_id, NEW.rq_archived, NEW.rq_update, 1);
    CALL zotra_request_suffixes(NEW.cs_id, NEW.rq_id, NEW.rq_remark, NEW.rq_regno, NEW.rq_appno, 1);
  END IF;
END //

CREATE TRIGGER request_list_update AFTER UPDATE ON request FOR EACH ROW
BEGIN
  IF NOT zotra_list_bulk_loading() THEN
    IF NOT (NEW.cs_id <=> OLD.cs_id AND NEW.rq_archived <=> OLD.rq_archived
            AND zotra_list_bucket(NEW.rq_update, 1) <=> zotra_list_bucket(OLD.rq_update, 1)) THEN
      CALL zotra_list_count_add(OLD.cs_id, OLD.rq_archived, OLD.rq_update, -1);
      CALL zotra_list_count_add(NEW.cs_id, NEW.rq_archived, NEW.rq_update, 1);
    END IF;
    -- Binary comparison: a change of letter case changes the tails too.
    IF NOT (NEW.cs_id <=> OLD.cs_id AND NEW.rq_id <=> OLD.rq_id
            AND BINARY NEW.rq_remark <=> BINARY OLD.rq_remark AND BINARY NEW.rq_regno <=> BINARY OLD.rq_regno
            AND BINARY NEW.rq_appno <=> BINARY OLD.rq_appno) THEN
      CALL zotra_request_suffixes(OLD.cs_id, OLD.rq_id, OLD.rq_remark, OLD.rq_regno, OLD.rq_appno, 0);
      CALL zotra_request_suffixes(NEW.cs_id, NEW.rq_id, NEW.rq_remark, NEW.rq_regno, NEW.rq_appno, 1);
    END IF;
  END IF;
END //

CREATE TRIGGER request_list_delete AFTER DELETE ON request FOR EACH ROW
BEGIN
  IF NOT zotra_list_bulk_loading() THEN
    CALL zotra_list_count_add(OLD.cs_id, OLD.rq_archived, OLD.rq_update, -1);
    CALL zotra_request_suffixes(OLD.cs_id, OLD.rq_id, OLD.rq_remark, OLD.rq_regno, OLD.rq_appno, 0);
  END IF;
END //

DELIMITER ;
