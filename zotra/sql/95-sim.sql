-- Bookkeeping of the customs simulator (zotra-sim): where each document it took stands on
-- its road. It lives beside the maintenance procedures, out of the client account's reach.

CREATE TABLE zotra_admin.sim_progress (
  rq_id               INT NOT NULL PRIMARY KEY,
  step                INT NOT NULL,          -- steps of the road done so far
  status              INT NOT NULL,          -- the status the simulator set last
  doc_id              VARCHAR(64) NOT NULL,  -- the identifier the document was signed under
  envelope_root       VARCHAR(64) NOT NULL,
  answers_requirement TINYINT NOT NULL DEFAULT 0
) ENGINE=InnoDB;
