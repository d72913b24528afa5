-- One-entry ZIP archives made by the server itself (stored, not compressed), so that the
-- demo data and the simulator can store notices the way the client expects them.

DELIMITER //

CREATE FUNCTION zotra_le16(n INT UNSIGNED) RETURNS VARBINARY(2) DETERMINISTIC
  RETURN CHAR(n & 255, (n >> 8) & 255 USING binary) //

CREATE FUNCTION zotra_le32(n BIGINT UNSIGNED) RETURNS VARBINARY(4) DETERMINISTIC
  RETURN CHAR(n & 255, (n >> 8) & 255, (n >> 16) & 255, (n >> 24) & 255 USING binary) //

CREATE FUNCTION zotra_zip(p_name VARCHAR(255), p_data LONGBLOB) RETURNS LONGBLOB DETERMINISTIC
BEGIN
  DECLARE v_name VARBINARY(1020) DEFAULT CAST(CONVERT(p_name USING utf8mb4) AS BINARY);
  DECLARE v_len BIGINT DEFAULT LENGTH(p_data);
  -- flag 0x0800: the name is UTF-8; time 12:00, date 2026-01-01 in DOS form.
  DECLARE v_common VARBINARY(64) DEFAULT CONCAT(zotra_le16(20), zotra_le16(2048), zotra_le16(0),
      zotra_le16(24576), zotra_le16(((2026 - 1980) << 9) | (1 << 5) | 1),
      zotra_le32(CRC32(p_data)), zotra_le32(v_len), zotra_le32(v_len), zotra_le16(LENGTH(v_name)), zotra_le16(0));
  DECLARE v_local LONGBLOB DEFAULT CONCAT(zotra_le32(67324752), v_common, v_name, p_data);
  DECLARE v_central VARBINARY(1200) DEFAULT CONCAT(zotra_le32(33639248), zotra_le16(20), v_common,
      zotra_le16(0), zotra_le16(0), zotra_le16(0), zotra_le32(0), zotra_le32(0), v_name);
  RETURN CONCAT(v_local, v_central, zotra_le32(101010256), zotra_le16(0), zotra_le16(0), zotra_le16(1),
                zotra_le16(1), zotra_le32(LENGTH(v_central)), zotra_le32(LENGTH(v_local)), zotra_le16(0));
END //

DELIMITER ;
