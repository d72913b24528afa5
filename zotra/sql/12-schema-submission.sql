-- What the submission checks need besides the documents themselves.

-- Taxpayer numbers named in a main declaration (declarant, representative, ...), by its server id.
CREATE TABLE request_unp (
  rq_docguid VARCHAR(64) NOT NULL PRIMARY KEY,
  unp1 VARCHAR(9) NOT NULL DEFAULT '',
  unp2 VARCHAR(9) NOT NULL DEFAULT '',
  unp3 VARCHAR(9) NOT NULL DEFAULT '',
  unp4 VARCHAR(9) NOT NULL DEFAULT '',
  unp5 VARCHAR(9) NOT NULL DEFAULT '',
  unp6 VARCHAR(9) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Main declarations whose documents need no transport details.
CREATE TABLE ignore_transport (
  doc_number VARCHAR(64) NOT NULL PRIMARY KEY
) ENGINE=InnoDB;

ALTER TABLE request ADD KEY ix_request_regno (rq_regno);
