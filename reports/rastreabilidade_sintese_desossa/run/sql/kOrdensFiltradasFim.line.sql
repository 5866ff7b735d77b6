    and l.id_tabela_pcp is not null  
