-- Personal certificate, preliminary-information search and vehicle search.

DELIMITER //

CREATE PROCEDURE en_getcert(p_login VARCHAR(255), p_pass VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT cr_id, cr_blob FROM certificate WHERE cs_id = v_id;
END //

-- Only users with the search (operator enterprise and feature bit 0) may search; the pattern
-- must hold at least seven characters besides the wildcards.
CREATE PROCEDURE e3_getEpiNew(p_login VARCHAR(255), p_pass VARCHAR(255), p_pattern VARCHAR(255))
  READS SQL DATA
BEGIN
  DECLARE v_id INT DEFAULT zotra_auth(p_login, p_pass);
  SELECT e.file_base, e.uinp, e.sender_name, e.sender_code, e.epi_blob
    FROM epi_registry e
   WHERE EXISTS (SELECT 1 FROM customer c WHERE c.cs_id = v_id AND c.ep_id = 1 AND (c.cs_features & 1) = 1)
     AND CHAR_LENGTH(REPLACE(REPLACE(IFNULL(p_pattern, ''), '%', ''), '_', '')) >= 7
     AND e.uinp LIKE p_pattern
   ORDER BY e.uinp LIMIT 10;
END //

CREATE PROCEDURE en_getCstmByParameters_v2(p_number VARCHAR(255))
  READS SQL DATA
BEGIN
  CALL zotra_outside_caller_transaction();
  SELECT r.rq_datereg, r.rq_regno, r.rq_dateapp, v.add_cmr, v.add_transport,
         (SELECT MAX(f.f_id) FROM rq_file f WHERE f.rq_id = r.rq_id AND f.f_type = 8) AS b_id, r.rq_status
    FROM vehicle_release v JOIN request r ON r.rq_id = v.rq_id
   WHERE TRIM(IFNULL(p_number, '')) <> '' AND v.add_transport LIKE CONCAT('%', TRIM(p_number), '%')
   ORDER BY r.rq_dateapp DESC LIMIT 200;
END //

DELIMITER ;
