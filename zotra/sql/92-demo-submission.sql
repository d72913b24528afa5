-- Demo data for sending: offices per kind, taxpayer numbers of main declarations,
-- declarations without transport, and registered guarantee certificates.

INSERT INTO pto_doctype (doc_type, pto_code) VALUES
 ('ЭГТД', '06611'), ('ЭГТД', '06612'), ('ЭГТД', '07260'), ('ЭГТД', '03201'),
 ('ЭДТТ', '06650'), ('ЭДТТ', '07270'),
 ('ЭДТС', '06611'), ('ЭДТС', '07260'),
 ('ЭУВР', '06611'),
 ('ЭПИ', '06650'), ('ЭПИ', '07270'), ('ЭПИ', '03201'),
 ('ЭГС', '06611'), ('ЭГС', '06612'),
 ('ЭВТП', '07260'),
 ('ЭДТ ЭК', '07260');

INSERT INTO request_unp (rq_docguid, unp1, unp2, unp3)
SELECT rq_docguid, '190000001', IF(rq_id % 2, '100000001', ''), ''
  FROM request WHERE rq_type = 'ЭГТД' AND rq_regno <> '';

INSERT INTO ignore_transport (doc_number)
SELECT rq_regno FROM request WHERE rq_type = 'ЭГТД' AND rq_regno <> '' ORDER BY rq_id LIMIT 3;
