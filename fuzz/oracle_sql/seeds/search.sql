SELECT * FROM (
SELECT p.codigo_produto "Código",        p.descricao "Descrição"   FROM quelm_ven.produto p  ORDER BY p.codigo_produto 
)
/* Clausula WHERE */
WHERE Upper("Descrição") LIKE :VALOR
/* Clausula ORDER BY */
ORDER BY "Descrição"