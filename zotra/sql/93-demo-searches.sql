-- Demo data for the searches: the demo user's personal certificate (issued by the demo root),
-- released vehicles, registered preliminary information.

INSERT INTO certificate (cs_id, cr_id, cr_blob)
SELECT cs_id, '1A2B3C4D5E6F',
       X'308201673082010e02061a2b3c4d5e6f300a06082a8648ce3d040302303f310b300906035504061302425931133011060355040a0c0a5a6f7472612044656d6f311b301906035504030c125a6f7472612044656d6f20526f6f74204341301e170d3236313231363132303933345a170d3336313231333132303933345a303c310b30090603550406130242593119301706035504051310323930303030303030303030303130313112301006035504030c0944656d6f20557365723059301306072a8648ce3d020106082a8648ce3d03010703420004368526532af16ac18ce4f3379c88797975937a5eeff844a6981db18392e650fb7a304552a28966ee9f02b6b983a6dbca042464b9fcbad1a45de7760dc5360b7b300a06082a8648ce3d040302034700304402205cc89409dbb7e72a532aff3379c1cc96a9e108b723104b7b725c7c055e75a98702206211b59cd3375818b02702f7f1f817f40168994bce8b532800fa9d5fb1a66a35'
  FROM customer WHERE cs_login = 'demo';

INSERT INTO vehicle_release (rq_id, add_cmr, add_transport)
SELECT rq_id, CONCAT('CMR-', rq_id), ELT(1 + rq_id % 3, 'AB 1234-7', 'АК 5678-1', 'EX 0042-5')
  FROM request WHERE rq_status = 8 AND rq_type IN ('ЭГТД', 'ЭДТТ');

INSERT INTO epi_registry (uinp, file_base, sender_name, sender_code, epi_blob)
SELECT CONCAT('BY00000', 2 + n % 6, '2026', LPAD(n, 7, '0')), CONCAT('EPI_', LPAD(n, 7, '0')),
       CONCAT('ООО «Перевозчик ', n, '»'), CONCAT('BY00000', 2 + n % 6),
       zotra_zip(CONCAT('EPI_', LPAD(n, 7, '0'), '.xml'),
                 CAST(CONVERT(CONCAT('<?xml version="1.0" encoding="UTF-8"?>\n<PreliminaryInformation number="', n,
                                     '"/>\n') USING utf8mb4) AS BINARY))
  FROM (SELECT 1 n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) t;
