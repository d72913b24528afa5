-- Demo documents: 120 current and 40 archived documents of the demo user in mixed kinds and
-- statuses, their files (the document and the notices, as one-entry ZIP archives), notices
-- not yet delivered to the inbox, and a few messages.
-- None of them waits for customs (status 1): these files are placeholders, not signed uploads,
-- and zotra-sim would reject them on the demo's first pass. Documents that customs really
-- answered are added by zotra/demo-seed.

CREATE TEMPORARY TABLE demo_kind (k INT PRIMARY KEY, rq_type VARCHAR(16), dcl_type VARCHAR(32), statuses VARCHAR(64));
INSERT INTO demo_kind VALUES
 (0, 'ЭГТД', 'ЭГТД', '27,2,3,5,6,8,15,20'),
 (1, 'ЭДТТ', 'ЭДТ', '28,3,5,8,9,17'),
 (2, 'ЭПИ', 'ЭПИ', '3,5,8,72,73,75,79,80'),
 (3, 'ЭДТС', 'ЭДТС', '4,3,5,7,8,10'),
 (4, 'ЭУВР', 'ЭУВР', '15,3,5,8,11'),
 (5, 'ЭГС', 'ЭГС', '2,3,8,20');

CREATE TEMPORARY TABLE demo_seq (n INT PRIMARY KEY);
INSERT INTO demo_seq WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 160) SELECT n FROM s;

INSERT INTO request (cs_id, rq_archived, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_remark, rq_regno, rq_appno,
                     rq_status, rq_type, dcl_type_new, rq_update, rq_g05, rq_datereg, rq_dateapp, rq_lnp)
SELECT c.cs_id, d.archived, d.upd - INTERVAL 1 DAY,
       ELT(1 + d.n % 4, '06611', '07260', '06650', '03201'),
       UPPER(MD5(CONCAT('demo-file-', d.n))),
       LOWER(CONCAT_WS('-', SUBSTR(MD5(CONCAT('demo-doc-', d.n)), 1, 8), SUBSTR(MD5(CONCAT('demo-doc-', d.n)), 9, 4),
             SUBSTR(MD5(CONCAT('demo-doc-', d.n)), 13, 4), SUBSTR(MD5(CONCAT('demo-doc-', d.n)), 17, 4),
             SUBSTR(MD5(CONCAT('demo-doc-', d.n)), 21, 12))),
       CONCAT('ИСХ-', LPAD(d.n, 4, '0')),
       IF(d.st IN (5, 6, 8, 9, 10, 11, 17, 20, 73, 79, 80),
          CONCAT(ELT(1 + d.n % 4, '06611', '07260', '06650', '03201'), '/', DATE_FORMAT(d.upd, '%d%m%y'), '/',
                 LPAD(d.n * 7, 7, '0')), ''),
       IF(d.st IN (8, 80), CONCAT('РЗ-', LPAD(d.n * 13, 12, '0')), ''),
       d.st, k.rq_type, k.dcl_type, d.upd, 1 + d.n % 17,
       IF(d.st IN (5, 6, 8, 9, 10, 11, 17, 20, 73, 79, 80), d.upd - INTERVAL 2 HOUR, NULL),
       IF(d.st IN (8, 80), d.upd, NULL),
       IF(k.rq_type = 'ЭПИ', CONCAT('ЛНП', LPAD(d.n, 6, '0')), '')
  FROM (SELECT n, n > 120 AS archived, n % 6 AS k,
               NOW() - INTERVAL (n * 37 + IF(n > 120, 60 * 24 * 200, 0)) MINUTE AS upd,
               CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(
                 (SELECT statuses FROM demo_kind WHERE demo_kind.k = demo_seq.n % 6), ',', 1 + (n DIV 6) % 8), ',', -1) AS INT) AS st
          FROM demo_seq) d
  JOIN demo_kind k ON k.k = d.k
  JOIN customer c ON c.cs_login = 'demo'
 ORDER BY d.n;

-- The archived ones are settled: released or cancelled.
UPDATE request SET rq_status = IF(rq_id % 2, 8, 20) WHERE rq_archived = 1 AND rq_type <> 'ЭПИ';

-- The document itself (type 0), and a notice of the type the status names (and an acceptance before it).
INSERT INTO rq_file (rq_id, f_type, f_dateof, f_blob)
SELECT rq_id, 0, rq_dateof,
       zotra_zip(CONCAT(rq_fileguid, '.xml'), CAST(CONVERT(CONCAT(
         '<?xml version="1.0" encoding="UTF-8"?>\n<Document kind="', rq_type, '" id="', rq_docguid, '">',
         '<OutgoingNumber>', rq_remark, '</OutgoingNumber></Document>\n') USING utf8mb4) AS BINARY))
  FROM request ORDER BY rq_id;

INSERT INTO rq_file (rq_id, f_type, f_dateof, f_blob)
SELECT n.rq_id, n.f_type, n.f_dateof,
       zotra_zip(CONCAT(n.rq_fileguid, '-', n.f_type, '.xml'), CAST(CONVERT(CONCAT(
         '<?xml version="1.0" encoding="UTF-8"?>\n<Notice fileType="', n.f_type, '" docId="', n.rq_docguid, '">',
         '<Status>', n.rq_status, '</Status><RegNumber>', n.rq_regno, '</RegNumber>',
         '<Text>Извещение по документу ', n.rq_remark, '</Text></Notice>\n') USING utf8mb4) AS BINARY))
  FROM (SELECT r.*, IF(t.accepted, 3, r.rq_status) AS f_type, r.rq_update - INTERVAL t.accepted * 30 MINUTE AS f_dateof
          FROM request r
          JOIN (SELECT 1 AS accepted UNION ALL SELECT 0) t
            ON (t.accepted AND r.rq_status IN (5, 6, 8, 9, 17, 20)) OR (NOT t.accepted AND r.rq_status > 1)) n
 ORDER BY n.rq_id, n.f_dateof;

-- The notices of the ten most recently changed current documents wait for the inbox.
INSERT INTO delivery (cs_id, f_id)
SELECT r.cs_id, f.f_id FROM rq_file f
  JOIN (SELECT rq_id, cs_id FROM request WHERE rq_archived = 0 ORDER BY rq_update DESC LIMIT 10) r ON r.rq_id = f.rq_id
 WHERE f.f_type > 0;

-- Two documents of another user, which the demo user must never see.
INSERT INTO request (cs_id, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_remark, rq_status, rq_type, dcl_type_new,
                     rq_update, rq_g05)
SELECT cs_id, NOW() - INTERVAL 1 DAY, '07260', UPPER(MD5(CONCAT('kiosk-', n))), UUID(), CONCAT('КИОСК-', n), 3,
       'ЭГТД', 'ЭГТД', NOW() + INTERVAL n MINUTE, 1
  FROM customer JOIN demo_seq ON n <= 2 WHERE cs_login = 'kiosk';
INSERT INTO rq_file (rq_id, f_type, f_dateof, f_blob)
SELECT rq_id, 3, rq_update, zotra_zip('kiosk.xml', CAST('<Notice/>' AS BINARY))
  FROM request WHERE cs_id = (SELECT cs_id FROM customer WHERE cs_login = 'kiosk');

INSERT INTO message (cs_id, msg_filter, msgType, msgText, dateOn, dateOff)
SELECT NULL, 0, 0, 'Уважаемые пользователи! Плановые работы на транспортном сервере ЗОТРА — в субботу с 22:00 до 23:00.',
       NOW() - INTERVAL 2 DAY, NOW() + INTERVAL 30 DAY
UNION ALL
SELECT cs_id, 2, 0, 'Перед отправкой ЭПИ проверьте, что устройство ЭЦП подключено.', NOW() - INTERVAL 1 DAY, NULL
  FROM customer WHERE cs_login = 'demo'
UNION ALL
SELECT NULL, 0, 0, 'Это сообщение уже не действует.', NOW() - INTERVAL 40 DAY, NOW() - INTERVAL 10 DAY;

DROP TEMPORARY TABLE demo_seq;
DROP TEMPORARY TABLE demo_kind;
