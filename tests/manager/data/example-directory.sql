-- The directory of the printed phone list's worked example: a root member,
-- a section with a fax number, a spacer member and a subgroup, a second section.
INSERT INTO tblGroup (ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber) VALUES (1, 0, '', 'Sales', '200', '299', 1);
INSERT INTO tblGroup (ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber) VALUES (2, 1, '', 'Export', '210', '', 1);
INSERT INTO tblGroup (ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber) VALUES (3, 0, '', 'Support', '300', '', 2);
INSERT INTO tblMember (ID, ParentID, PersonalID, Name, PhoneNumber, Memo, SortNumber) VALUES (1, 0, '', 'Reception', '100', '', 1);
INSERT INTO tblMember (ID, ParentID, PersonalID, Name, PhoneNumber, Memo, SortNumber) VALUES (2, 1, '', 'Ann', '201', '', 1);
INSERT INTO tblMember (ID, ParentID, PersonalID, Name, PhoneNumber, Memo, SortNumber) VALUES (3, 1, '', '-', '', '', 2);
INSERT INTO tblMember (ID, ParentID, PersonalID, Name, PhoneNumber, Memo, SortNumber) VALUES (4, 1, '', 'Bob', '202', '', 3);
INSERT INTO tblMember (ID, ParentID, PersonalID, Name, PhoneNumber, Memo, SortNumber) VALUES (5, 2, '', 'Cy', '211', '', 1);
INSERT INTO tblMember (ID, ParentID, PersonalID, Name, PhoneNumber, Memo, SortNumber) VALUES (6, 3, '', 'Dee', '301', '', 1);
